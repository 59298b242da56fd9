#!/usr/bin/env bash
# Configures and builds EST03 into ./build (or $BUILD_DIR): every target, or only the TARGETs named
# (scripts/run.sh builds just what the main job runs). Uses ccache when it is installed.
#   bash scripts/build.sh [TARGET...]
# EST03_WARNINGS_AS_ERRORS=ON fails the build on any compiler warning (scripts/test.sh, and so CI, set it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# EST03_BUILD_TESTS / EST03_BUILD_BENCH=OFF leave the tests and benchmarks out of the configuration
# (scripts/run.sh: GoogleTest need not be installed); the next build without them puts them back.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" \
  -DEST03_BUILD_TESTS="${EST03_BUILD_TESTS:-ON}" -DEST03_BUILD_BENCH="${EST03_BUILD_BENCH:-ON}" \
  -DEST03_WARNINGS_AS_ERRORS="${EST03_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
targets=()
if [ $# -gt 0 ]; then targets=(--target "$@"); fi
cmake --build "$BUILD_DIR" -j"${JOBS:-2}" "${targets[@]}"
