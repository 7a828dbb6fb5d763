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

# Leaks are errors in the sanitizer suite. tests/lsan-suppressions.txt names the few system
# libraries that keep memory for the life of the process, each with its reason; our code and
# JUCE's are never in it. The X libraries JUCE loads at run time would be unloaded before the
# check and their reports would name no library: the test program keeps them loaded
# (tests/main.cpp).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The first race ends the test, and fails it (the tests also fail on "WARNING: ThreadSanitizer").
export TSAN_OPTIONS="halt_on_error=1"

# No xvfb-run: CTest itself opens no window, and every test runs on an X server of its own
# (tests/support/run-with-own-display.sh, the tests' launcher), where no other test can take
# its focus.
#
# Every test runs once, in one tree. The plain tree runs the built program's runs (the app is
# built only there) and the gallery, whose pictures are its point and which paints the same
# pages the window tests drive under the sanitizers (there it would take the longest of all).
# So does every test that cannot run under the sanitizers (it skips there): its test suite's
# name ends in "WithoutSanitizers". So does the check that each target's batched files compile
# as one (OneBatch.*), once: only the plain tree builds the benchmarks. The tests of values
# shared across threads (their suites' names end in "AcrossThreads", their files' in
# "AcrossThreadsTests.cpp") run in the ThreadSanitizer tree, the only one that sees what they
# are for. The sanitizer tree runs everything else. A test that fails, fails the run: nothing is
# run again.
plain_only='^BuiltProgram\.|Gallery|WithoutSanitizers\.|^OneBatch\.'
across_threads='AcrossThreads\.'
status=0
ctest --test-dir build/debug --output-on-failure -j "$jobs" -R "$plain_only" || status=1
ctest --test-dir build/asan --output-on-failure -j "$jobs" -E "$plain_only|$across_threads" || status=1
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R "$across_threads" || status=1
exit $status
