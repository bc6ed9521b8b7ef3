#!/usr/bin/env bash
# Cross-builds Gulch for 64-bit Arm Linux and runs the whole test suite under qemu-user.
# Adds the arm64 architecture, installs the cross compiler, the arm64 libraries and qemu from
# Debian (as root; otherwise prints the lines to run), configures build-arm64/ with
# cmake/aarch64-linux-gnu.cmake and runs ctest, which starts every test through the emulator.
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${GULCH_ARM64_DIR:-build-arm64}
ARM64_LIBS=(libsdl2-dev libepoxy-dev libbullet-dev librecast-dev libfmt-dev libstb-dev
            libgtest-dev libgmock-dev libegl1-mesa-dev libgles-dev)
PACKAGES=(g++-aarch64-linux-gnu qemu-user cmake ninja-build pkg-config nlohmann-json3-dev libglm-dev
          fonts-dejavu-core)
for p in "${ARM64_LIBS[@]}"; do PACKAGES+=("$p:arm64"); done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "cross-arm64: missing packages; run:" >&2
    echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "cross-arm64: installing ${#missing[@]} packages (with their dependencies, about 200)" >&2
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DGULCH_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"
cd "$BUILD_DIR"
export GULCH_EMULATED=1
# Emulated tests run several times slower: give each the time it needs.
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
