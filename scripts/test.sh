#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: once as a plain
# debug build with g++, once with clang under AddressSanitizer and UndefinedBehaviorSanitizer.
# The second build also holds the fuzz targets: the suite replays their corpora and fuzzes each
# for a short while. Tests that need a real window get one from Xvfb. Ends with CTest's summary
# of the sanitizer run. JOBS sets the compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=${JOBS:-$(nproc)}

cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMBER_BUILD_APP=ON -DAMBER_BUILD_TESTS=ON -DAMBER_BUILD_BENCH=ON \
      -DAMBER_SANITIZE=OFF -DAMBER_FUZZ=OFF
cmake --build build/debug -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DAMBER_SANITIZE=ON -DAMBER_FUZZ=ON -DAMBER_BUILD_APP=OFF -DAMBER_BUILD_TESTS=ON -DAMBER_BUILD_BENCH=OFF
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

xvfb() { xvfb-run -a -s "-screen 0 1280x800x24" "$@"; }

# Window tests drive real menus and alerts on a loaded machine; a test that fails is run again
# (up to three times in all) before it counts, and any failure that repeats fails the run.
status=0
xvfb ctest --test-dir build/debug --output-on-failure -j "$jobs" --repeat until-pass:3 || status=1
xvfb ctest --test-dir build/asan --output-on-failure -j "$jobs" --repeat until-pass:3 || status=1
exit $status
