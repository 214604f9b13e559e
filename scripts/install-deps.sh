#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
# As root it installs them; otherwise it prints the apt-get line to run and stops.
set -euo pipefail

packages=(
  cmake
  ninja-build
  g++
  make
  pkg-config
  clang-format
  clang
  libclang-rt-dev
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libedit-dev
  libtbb-dev
  libnanoflann-dev
  libegl-dev
  libgl-dev
  libgl1-mesa-dri
  libglu1-mesa-dev
  libpng-dev
  libfreetype-dev
  fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
