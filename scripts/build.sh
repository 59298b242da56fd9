#!/usr/bin/env bash
# Configures and builds EST03 into ./build (or $BUILD_DIR). Uses ccache when it is installed.
# EST03_WARNINGS_AS_ERRORS=ON fails the build on any compiler warning (scripts/test.sh, and so CI, set it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" \
  -DEST03_WARNINGS_AS_ERRORS="${EST03_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-2}"
