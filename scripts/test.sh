#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [--sanitize | --tsan | --fuzz]
#   (none)      build/ with warnings as errors, all tests
#   --sanitize  build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer, all tests
#   --tsan      build-tsan/ with ThreadSanitizer, only the tests labelled "threads"
#   --fuzz      build-fuzz/ with clang: every fuzz harness for 20 s under ASan and UBSan
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

mode=${1:-}
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
case "$mode" in
  "")
    bash "$root/scripts/build.sh" "$root/build" -DKIT_WERROR=ON
    ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
    ;;
  --sanitize)
    bash "$root/scripts/build.sh" "$root/build-asan" -DKIT_WERROR=ON -DKIT_SANITIZE=address
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
    ;;
  --tsan)
    # GCC 12 gives false array-bounds and stringop warnings under ThreadSanitizer's
    # instrumentation; the other two builds keep warnings as errors.
    bash "$root/scripts/build.sh" "$root/build-tsan" -DKIT_WERROR=OFF -DKIT_SANITIZE=thread
    # A label that selects no test is a failure, not a pass with nothing run.
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads --no-tests=error
    ;;
  --fuzz)
    # Clang warns differently from GCC 12: the fuzz build keeps warnings as warnings.
    CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$root/build-fuzz" -DKIT_FUZZ=ON
    bash "$root/fuzz/run.sh" "$root/build-fuzz" 20
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --tsan | --fuzz]" >&2
    exit 2
    ;;
esac
