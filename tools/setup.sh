#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing) and builds it.
#   tools/setup.sh [--sanitize | --tsan]   builds into build/ (or build-asan/ with ASan + UBSan: only what the
#                                          unit tests need, or build-tsan/ with ThreadSanitizer: only what the
#                                          tests labelled threads need)
#   tools/setup.sh --game                  builds into build/ only the game folder, the starter game's folder
#                                          (build/starter/game/) and the game maker's tools, no test or benchmark
# Installing needs root: run it as root or as a user who may use sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libsdl2-dev libsdl2-image-dev libepoxy-dev libvorbis-dev libogg-dev libtheora-dev libzip-dev zlib1g-dev libpng-dev
  liblua5.1-0-dev libbox2d-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev libtsan2
  xvfb xauth libgl1-mesa-dri libglx-mesa0
  zip unzip locales
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and sudo is not available. As root, run:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      echo "then run this command again." >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=build
CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
TARGETS=()
if [ "${1:-}" = "--sanitize" ]; then
  BUILD_DIR=build-asan
  CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DADV_SANITIZE=ON)
  TARGETS=(--target unit_tests)
elif [ "${1:-}" = "--tsan" ]; then
  BUILD_DIR=build-tsan
  CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DADV_TSAN=ON)
  TARGETS=(--target threads_tests)
elif [ "${1:-}" = "--game" ]; then
  # The program with the demo's game folder (its pack, fonts and particle files), the starter game's folder (made
  # by tools/makegame.sh) and the tools a game maker uses; the tests and benchmarks are left for tools/test.sh.
  TARGETS=(--target adventure demo_game starter_game packtool fontmaker mediamaker imagemaker strtable ptccheck
           gamecheck)
fi
cmake -S . -B "$BUILD_DIR" "${CMAKE_ARGS[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" "${TARGETS[@]}"
