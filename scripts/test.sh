#!/usr/bin/env bash
# Installs what is missing, builds three trees and runs every test once: a plain debug build with
# g++ (the app, the benchmarks, the tests), a build with clang under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer that also holds the fuzz targets, and a build with
# clang under ThreadSanitizer of the tests of values shared across threads alone. The sanitizer
# tree runs the suite, replays the fuzz corpora and fuzzes each target for a short while; the
# plain tree runs what only it can run or what gains nothing from the sanitizers (see below).
# JOBS sets the compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=${JOBS:-$(nproc)}

# Each fuzz target's run in the suite: shorter on a small machine, where the nine runs share
# two cores with everything else.
fuzz_seconds=30
[ "$jobs" -le 2 ] && fuzz_seconds=10

# The debug tree builds the benchmarks as well as the app: nothing else compiles them in a test
# run, and they must keep compiling with the code they measure (scripts/bench.sh runs them).
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBER_BUILD_APP=ON -DAMBER_BUILD_TESTS=ON -DAMBER_BUILD_BENCH=ON \
      -DAMBER_SANITIZE=OFF -DAMBER_FUZZ=OFF
cmake --build build/debug -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DAMBER_SANITIZE=ON -DAMBER_FUZZ=ON -DAMBER_BUILD_APP=OFF -DAMBER_BUILD_TESTS=ON -DAMBER_BUILD_BENCH=OFF \
      -DAMBER_FUZZ_SECONDS="$fuzz_seconds"
cmake --build build/asan -j "$jobs"

# A data race shows only to a race detector, and ThreadSanitizer cannot share a build with the
# sanitizers above. This tree builds the library with it but, of the tests, only those of values
# shared across threads (tests/CMakeLists.txt): they are what it is for, and the rest of the
# suite would only add minutes to every run.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DAMBER_SANITIZE_THREADS=ON -DAMBER_SANITIZE=OFF -DAMBER_FUZZ=OFF \
      -DAMBER_BUILD_APP=OFF -DAMBER_BUILD_TESTS=ON -DAMBER_BUILD_BENCH=OFF
cmake --build build/tsan -j "$jobs"

source scripts/test-env.sh

status=0
ctest --test-dir build/debug --output-on-failure -j "$jobs" -R "$plain_only" || status=1
ctest --test-dir build/asan --output-on-failure -j "$jobs" -E "$plain_only|$across_threads" || status=1
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R "$across_threads" || status=1
exit $status
