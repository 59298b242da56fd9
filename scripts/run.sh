#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, makes the sample database build/sample.db
# when it is missing, and writes the stock report by product line (break 0, summary) to a PDF whose path
# it prints. With a display it then opens the report in the preview window (EST03_PREVIEW=0: PDF only).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
EST03="$BUILD_DIR/tools/est03"
DB="$BUILD_DIR/sample.db"
if [ ! -f "$DB" ]; then
  echo "run: making the sample database $DB"
  "$EST03" make-db "$DB"
fi
PDF="$BUILD_DIR/estoque_por_linha.pdf"
"$EST03" report --db "$DB" --quebra 0 --tipo-relatorio 1 --pdf "$PDF"
echo "run: report written to $(cd "$(dirname "$PDF")" && pwd)/$(basename "$PDF")"
if [ "${EST03_PREVIEW:-1}" != 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$EST03" report --db "$DB" --quebra 0 --tipo-relatorio 1 --preview
fi
