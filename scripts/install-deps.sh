#!/usr/bin/env bash
# Installs every Debian package that building, running and testing EST03 needs.
# Idempotent: packages already present are left alone and apt is skipped entirely.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libqt6printsupport6 libqt6opengl6-dev libxkbcommon-dev
  libsqlite3-dev sqlite3
  libxlsxwriter-dev
  fonts-liberation2 fontconfig
  libgtest-dev libgmock-dev googletest
  poppler-utils unzip xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
