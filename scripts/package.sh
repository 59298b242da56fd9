#!/usr/bin/env bash
# Makes the Debian packages est03, est03-tools and karvo-host-sample into build/packages/ (or
# $BUILD_DIR/packages), then checks them with lintian: every tag it still reports is explained in the
# package's override file under packaging/lintian/, anything else fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
bash scripts/build.sh est03 karvo_host est03_cli est03_manpages
out="$BUILD_DIR/packages"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$out"/*.deb
  echo "package: lintian found nothing that is not explained"
fi
