# Sourced by the test scripts: how the sanitizers report, and which tree runs which tests.
#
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
