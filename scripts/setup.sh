#!/usr/bin/env bash
# Installs the Debian packages the kit needs, only those missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-m68k-linux-gnu gcc-m68k-linux-gnu
  z80asm sox midicsv
  libsdl2-dev qt6-base-dev
  # Chinese glyphs for Cadenzo's texts (1.6 MB, one font).
  fonts-wqy-microhei
)
# clang and its libFuzzer runtime, for the fuzz build (scripts/test.sh --fuzz).
packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
