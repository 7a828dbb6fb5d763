#!/usr/bin/env bash
# Runs every fuzz target for as long as asked (seconds each, default 600), on its corpus, up to
# JOBS targets at once (default: every core; each target runs on one core).
# New inputs go to build/fuzz/tests/fuzz/corpus/<target>/; a crash leaves its input there as
# crash-<target>-*: add it to tests/fuzz/corpus/<target>/ once the bug is fixed. Each target's
# output goes to build/fuzz/tests/fuzz/<target>.log.
#   bash scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

seconds=${1:-600}
shift || true
jobs=${JOBS:-$(nproc)}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DAMBER_SANITIZE=ON -DAMBER_FUZZ=ON -DAMBER_BUILD_APP=OFF -DAMBER_BUILD_TESTS=ON -DAMBER_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

run_target() {
    local target=$1 work="build/fuzz/tests/fuzz/corpus/$1" options
    mkdir -p "$work"
    # The target's own options: its line "// libFuzzer: ..." (such as -max_len).
    read -r -a options <<< "$(sed -n 's|^// libFuzzer: ||p' "tests/fuzz/$target.cpp")"
    # And the limits every input must keep: "// libFuzzer limits: ..." (such as -rss_limit_mb).
    read -r -a limits <<< "$(sed -n 's|^// libFuzzer limits: ||p' "tests/fuzz/$target.cpp")"
    echo "== $target: $seconds s ${options[*]} ${limits[*]}"
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -detect_leaks=0 -timeout=20 -rss_limit_mb=2048 \
        "${options[@]}" "${limits[@]}" -print_final_stats=1 -artifact_prefix="build/fuzz/tests/fuzz/crash-$target-" \
        "$work" "tests/fuzz/corpus/$target" > "build/fuzz/tests/fuzz/$target.log" 2>&1
}

status=0
running=0
for target in "${targets[@]}"; do
    if [ $running -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done

while [ $running -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done

for target in "${targets[@]}"; do
    echo "== $target"
    grep -E "^stat::|Done [0-9]+ runs|ERROR|crash" "build/fuzz/tests/fuzz/$target.log" || true
done
exit $status
