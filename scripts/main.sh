#!/usr/bin/env bash
# Installs what is missing, builds the kit and the example console program,
# and turns the example into a ROM image with Baxtrel.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
out=$root/build/example
mkdir -p "$out"
cp "$root/build/examples/hello.srec" "$out/hello.abs"
"$root/build/bin/Baxtrel" "$out/hello.abs"
echo "ROM image: $out/hello.bin"
