#!/usr/bin/env bash
# Runs the sanitizer tree's suite (the fuzz runs left out) on a busy machine: several test
# processes per core, on a few cores, several rounds in a row. A test whose verdict depends on how
# fast the machine is (a wall-clock bound, a wait that a slow run outlasts, a race with one of the
# program's own time-outs) shows up here long before it fails someone's CI. Not part of .ci/run.
#
#   bash scripts/stress.sh [rounds] [processes-per-core] [cores] [ctest options...]
#
# Defaults: 3 rounds, 4 processes per core, 2 cores (the first ones, taskset -c 0-1; FIRST_CORE
# moves them, so that other work can use the rest). Options after the third argument go to
# ctest, such as -R 'Shell|Factory' to stress a few suites.
# Needs the sanitizer tree that scripts/test.sh builds; brings it up to date first, on the same
# cores. Each round's output goes to build/asan/stress-<round>.log; the script ends with one line
# per round and fails when any round had a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-3}
per_core=${2:-4}
cores=${3:-2}
shift $(( $# < 3 ? $# : 3 ))
first=${FIRST_CORE:-0}
cpus="$first-$((first + cores - 1))"

if [ ! -f build/asan/build.ninja ]; then
    echo "No sanitizer tree yet: run scripts/test.sh once (it builds build/asan)." >&2
    exit 2
fi
# On the same cores: whatever else uses the machine's other cores keeps them.
taskset -c "$cpus" cmake --build build/asan -j "$cores"

source scripts/test-env.sh

processes=$((per_core * cores))
summary=()
status=0

for round in $(seq 1 "$rounds"); do
    log="build/asan/stress-$round.log"
    start=$SECONDS
    echo "Round $round of $rounds: $processes test processes on cores $cpus"

    if taskset -c "$cpus" ctest --test-dir build/asan --output-on-failure -j "$processes" \
           -E "$plain_only|$across_threads|^fuzz\." "$@" >"$log" 2>&1; then
        result="passed"
    else
        # An interrupted run lists no failed test: grep then counts none and fails, which must
        # not end the script before its summary.
        failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -c ' - ' || true)
        if [ "$failed" -gt 0 ]; then
            result="FAILED: $failed test(s)"
        else
            result="FAILED: CTest ended without listing a failed test"
        fi
        status=1
    fi

    summary+=("round $round: $result in $((SECONDS - start)) s ($(grep -E 'tests passed' "$log" || echo 'no summary'))")
    echo "${summary[-1]}"
    sed -n '/The following tests FAILED:/,$p' "$log" | grep ' - ' || true
done

printf '%s\n' "${summary[@]}"
exit $status
