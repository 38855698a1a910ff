#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Safe to run again: it only calls apt when something is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  zlib1g-dev libjpeg-dev libpng-dev libfreetype-dev liblua5.2-dev
  libogg-dev libvorbis-dev libtheora-dev libtinyxml-dev libopenal-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0 xvfb xauth
  fonts-dejavu-core libgtest-dev lld
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
