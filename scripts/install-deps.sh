#!/usr/bin/env bash
# Installs every Debian package that building, running and testing EST03 needs; `install-deps.sh run`
# only what the main job needs.
# Idempotent: packages already present are left alone (apt is skipped when nothing is missing), and
# the locales the tests run under are made only where they are missing.
set -euo pipefail

# What building and running the main job needs (scripts/run.sh: the plug-in, the sample host, the command
# line) ...
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libqt6printsupport6 libqt6opengl6-dev libxkbcommon-dev
  libsqlite3-dev sqlite3
  libpq-dev
  libxlsxwriter-dev
  libicu-dev
  fonts-liberation2 fontconfig
  locales
)
# ... and what the tests, the benchmarks and the packages need besides.
TEST_PACKAGES=(
  postgresql-15 postgresql-15-orafce
  libgtest-dev libgmock-dev googletest
  poppler-utils unzip xvfb xauth
  clang-format git
  help2man dpkg-dev lintian bash-completion
  python3-openpyxl libreoffice-calc-nogui
)
PACKAGES=("${RUN_PACKAGES[@]}")
if [ "${1:-all}" != run ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The users run under their own locale (decimal comma); the tests check that no file format and no SQL
# text follows it, so these locales must exist. `locale -a` spells them pt_BR.utf8.
LOCALES=(pt_BR de_DE)
for l in "${LOCALES[@]}"; do
  if ! locale -a 2>/dev/null | grep -qx "$l.utf8"; then
    echo "install-deps: making locale $l.UTF-8"
    $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
