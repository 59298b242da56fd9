#!/usr/bin/env bash
# The main job. Installs what is missing and builds; then runs the newest end-to-end entry point.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
echo "run: nothing to run yet"
