#!/usr/bin/env bash
# Runs every fuzz target for as long as asked (seconds each, default 600), on its corpus.
# New inputs go to build/fuzz/tests/fuzz/corpus/<target>/; a crash leaves its input there as
# crash-<target>-*: add it to tests/fuzz/corpus/<target>/ once the bug is fixed.
#   bash scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

seconds=${1:-600}
shift || true

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DAMBER_SANITIZE=ON -DAMBER_FUZZ=ON -DAMBER_BUILD_APP=OFF -DAMBER_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

for target in "${targets[@]}"; do
    work="build/fuzz/tests/fuzz/corpus/$target"
    mkdir -p "$work"
    # The target's own options: its line "// libFuzzer: ..." (such as -max_len).
    read -r -a options <<< "$(sed -n 's|^// libFuzzer: ||p' "tests/fuzz/$target.cpp")"
    echo "== $target: $seconds s ${options[*]}"
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -detect_leaks=0 -timeout=20 -rss_limit_mb=2048 \
        "${options[@]}" -print_final_stats=1 -artifact_prefix="build/fuzz/tests/fuzz/crash-$target-" \
        "$work" "tests/fuzz/corpus/$target"
done
