#!/usr/bin/env bash
# Runs the fuzz harnesses of a fuzz build, each for a fixed time on a copy of
# its seeds, several side by side. Fails when any harness finds a crash, a
# leak, an input that runs too long or one that uses too much memory.
#
#   fuzz/run.sh BUILD_DIR [SECONDS [HARNESS...]]      default: 20 s each, all
#
# Environment: FUZZ_JOBS harnesses at once (default 4), FUZZ_KEEP=DIR keeps
# each harness's grown corpus and log in DIR/<harness>/.
# The working corpus, the harnesses' scratch files and the logs live in a
# temporary directory of this run; what a harness finds is kept in
# BUILD_DIR/fuzz-findings/<harness>/ for the developer; run the harness on
# such a file to see it again: BUILD_DIR/bin/<harness>_fuzz FILE.
set -euo pipefail
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS [HARNESS...]]}" && pwd)
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
names=("$@")
[ ${#names[@]} -gt 0 ] || mapfile -t names < "$build/fuzz/harnesses.txt"
jobs=${FUZZ_JOBS:-4}
# Inputs that once found a fault: every run starts from them too.
regressions=$(cd "$(dirname "$0")" && pwd)/regressions

# Per input: 10 s (a frame that never ends is a finding), 2 GB.
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -seed=1 -print_final_stats=1)

work=$(mktemp -d "${TMPDIR:-/tmp}/kit-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

run_one() {
    local name=$1 dir="$work/$1" found="$build/fuzz-findings/$1"
    mkdir -p "$dir/corpus" "$dir/tmp" "$found"
    cp "$build/fuzz/seeds/$name"/* "$dir/corpus/" 2>/dev/null || true
    cp "$regressions/$name"/* "$dir/corpus/" 2>/dev/null || true
    local rc=0
    TMPDIR="$dir/tmp" "$build/bin/${name}_fuzz" "${options[@]}" -artifact_prefix="$found/" \
        "$dir/corpus" > "$dir/log" 2>&1 || rc=$?
    if [ -n "${FUZZ_KEEP:-}" ]; then
        mkdir -p "$FUZZ_KEEP/$name"
        cp -r "$dir/corpus" "$dir/log" "$FUZZ_KEEP/$name/"
    fi
    local summary
    summary=$(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 || true)
    if [ "$rc" -ne 0 ]; then
        echo "FAIL $name (exit $rc); findings in $found"
        grep -v -E '^#[0-9]+|NEW_FUNC' "$dir/log" | tail -n 40
        return 1
    fi
    rmdir "$found" 2>/dev/null || true
    printf 'ok   %-20s %s\n' "$name" "$summary"
}

failed=0
running=0
for name in "${names[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_one "$name" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
[ "$failed" -eq 0 ] || { echo "fuzzing found faults" >&2; exit 1; }
echo "fuzzing: ${#names[@]} harnesses, ${seconds} s each, nothing found"
