#!/usr/bin/env bash
# The main job: installs what is missing, builds what it runs (the plug-in, the sample host and the
# command line; scripts/test.sh builds the rest), makes the sample database build/sample.db
# when it is missing, and starts the sample ERP karvo-host on it, from whose menu the EST03 report opens.
# Without a display it writes the stock report by product line (break 0, summary) to a PDF instead and
# prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
EST03_BUILD_TESTS=OFF EST03_BUILD_BENCH=OFF bash scripts/build.sh est03 karvo_host est03_cli
BUILD_DIR="${BUILD_DIR:-build}"
EST03="$BUILD_DIR/tools/est03"
HOST="$BUILD_DIR/bin/karvo-host"
DB="$BUILD_DIR/sample.db"
if [ ! -f "$DB" ]; then
  echo "run: making the sample database $DB"
  "$EST03" make-db "$DB"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: starting karvo-host on $DB (menu Relatórios opens the report)"
  exec "$HOST" --db "$DB" "$@"
fi
PDF="$BUILD_DIR/estoque_por_linha.pdf"
echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so karvo-host cannot show its window;"
echo "run: writing the report by product line to a PDF instead"
"$EST03" report --db "$DB" --quebra 0 --tipo-relatorio 1 --pdf "$PDF"
echo "run: report written to $(cd "$(dirname "$PDF")" && pwd)/$(basename "$PDF")"
