#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs to build, run and test.
# Only what is missing is installed; a machine that has everything is left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev
  libopenal-dev libopenal1 libsndfile1-dev
  libenet-dev libsodium-dev libespeak-ng-dev espeak-ng-data libsimpleini-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comic-neue
  xvfb xauth x11-utils python3 python3-numpy libgl1-mesa-dri libegl-mesa0 mesa-utils
  iproute2 time
  dpkg-dev fakeroot
  lintian appstream desktop-file-utils man-db
  libfontconfig-dev libzstd-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
