#!/usr/bin/env bash
# Makes sure the Debian packages Gulch builds and runs with are installed.
# As root it installs what is missing with apt-get; otherwise it prints the
# one sudo line that would, and fails.
set -euo pipefail

PACKAGES=(
  cmake ninja-build pkg-config g++
  libsdl2-dev libepoxy-dev libbullet-dev librecast-dev libglm-dev
  nlohmann-json3-dev libfmt-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl1-mesa-dev libgles-dev libgl1-mesa-dri
)
if [[ "${GULCH_WITH_XVFB:-0}" == 1 ]]; then
  PACKAGES+=(xvfb xauth)
fi
# The balance report's plots (scripts/balance.sh).
if [[ "${GULCH_WITH_PLOTS:-0}" == 1 ]]; then
  PACKAGES+=(python3-matplotlib)
fi
# The sanitizer build and the fuzz targets (scripts/sanitize.sh, scripts/fuzz.sh).
if [[ "${GULCH_WITH_CLANG:-0}" == 1 ]]; then
  PACKAGES+=(clang libclang-rt-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "gulch: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
else
  echo "gulch: missing packages; run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
