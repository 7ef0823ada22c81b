#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when
# any of them is missing. Safe to run again.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libxkbcommon-dev
      qt6-charts-dev qt6-svg-dev libmariadb-dev mariadb-server mariadb-client libfreexl-dev libzint-dev
      zlib1g-dev libjpeg-dev libgtest-dev libbenchmark-dev xvfb xauth poppler-utils zbar-tools fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
