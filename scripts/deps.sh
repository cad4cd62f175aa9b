#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: when every
# package is already there it only runs dpkg-query and exits.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  mono-mcs mono-runtime
)
# `deps.sh fuzz` (make fuzz): clang and its libFuzzer runtime, needed by nothing else.
if [ "${1:-}" = fuzz ]; then PACKAGES=(clang libclang-rt-14-dev); fi
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
