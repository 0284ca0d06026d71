#!/usr/bin/env bash
# Installs what is missing, builds the kit and the example console program,
# turns the example into a ROM image with Baxtrel and runs it for two seconds
# in the emulator without a window, writing its last picture and its sound.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
out=$root/build/example
mkdir -p "$out"
cp "$root/build/examples/hello.srec" "$out/hello.abs"
"$root/build/bin/Baxtrel" "$out/hello.abs"
echo "ROM image: $out/hello.bin"
"$root/build/bin/vantrix_headless" "$out/hello.bin" --frames 120 \
  --picture "$out/hello.bmp" --wav "$out/hello.wav"
echo "Picture: $out/hello.bmp  Sound: $out/hello.wav"
