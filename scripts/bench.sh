#!/usr/bin/env bash
# Builds the benchmarks in their own folder, build/bench (Release, always configured the same
# way), and runs them; arguments go to the benchmark binary, for instance
#   bash scripts/bench.sh --benchmark_filter='BM_FFT'
# JOBS sets the compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBER_BUILD_APP=OFF -DAMBER_BUILD_TESTS=OFF -DAMBER_BUILD_BENCH=ON \
      -DAMBER_SANITIZE=OFF -DAMBER_FUZZ=OFF
cmake --build build/bench -j "$jobs" --target amber_bench
exec build/bench/bench/amber_bench "$@"
