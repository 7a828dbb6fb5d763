#!/usr/bin/env bash
# Runs one test program on an X display of its own.
#
# CTest runs tests side by side. On one shared X server their windows take the keyboard focus
# from each other, and JUCE closes a popup menu as soon as its program loses the focus: menu
# and alert tests then fail at random. Each test therefore gets a private Xvfb, whose display
# number the server picks itself (-displayfd), so parallel starts cannot collide. When no X
# server can be started the test fails: window tests must never pass by skipping.
set -u

for arg in "$@"; do
    # Listing the tests opens no window.
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done

number_file=$(mktemp)
server=
child=

# However this script ends (the test's end, or CTest's time-out or a user's Ctrl-C killing the
# script), the test and its X server go with it: no Xvfb is left running.
cleanup() {
    [ -n "$child" ] && kill "$child" 2>/dev/null
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -f "$number_file"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# -noreset: by default the server resets whenever its last client leaves, forgetting its atoms and
# turning away whoever connects meanwhile. A test's short-lived clients (xwininfo, xprop) would
# make it reset again and again, and a program starting just then would find no display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
server=$!

# A loaded machine (many tests starting their servers at once) can take its time: wait up to
# a minute for the server to name its display.
for _ in $(seq 1 1200); do
    [ -s "$number_file" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
display=$(head -n 1 "$number_file" 2>/dev/null)
rm -f "$number_file"

if [ -z "$display" ]; then
    echo "No X display could be started for this test (is Xvfb installed?)" >&2
    exit 1
fi

# The test runs in the background so that a signal reaches the traps above at once (bash runs
# them only between commands). It keeps the script's standard input.
DISPLAY=":$display" "$@" <&0 &
child=$!
wait "$child"
status=$?
child=
exit $status
