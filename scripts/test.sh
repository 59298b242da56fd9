#!/usr/bin/env bash
# Installs what is missing, builds with every compiler warning an error, and runs every test (the
# formatting, the include boundaries and the headers on their own among them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
EST03_WARNINGS_AS_ERRORS=ON bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${JOBS:-2}"
