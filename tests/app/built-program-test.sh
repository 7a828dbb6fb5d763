#!/usr/bin/env bash
# Runs the built program as a user would and checks one behaviour of it:
#
#   window         a window titled "Amber Trace V<version>" appears
#   second-launch  a second copy (same user, same lock folder) ends at once, opening no window
#                  and touching no settings
#   sigint         Ctrl+C ends it with status 0, its settings written, no assertion or leak
#   sigterm        the same for SIGTERM
#   sighup         the same for SIGHUP (the terminal that started it was closed)
#   no-display     with DISPLAY unset or naming no server: exactly the one line, status not 0
#
# Usage: built-program-test.sh <case> <program> <version>
# Every copy gets its own home, settings, data, cache and runtime (lock) folders, so a run never
# touches the user's settings or another run's. The test command starts it on a display of its
# own (run-with-own-display.sh). Waits are on conditions, each with a generous cap.
set -u

case_name=$1
program=$2
version=$3
title="Amber Trace V$version"

work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    for f in "$work"/*.out "$work"/*.err; do
        [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}

# Makes the folders of one user's environment below $work/<name>; the runtime folder may be
# shared (the lock lives there).
make_home() {
    local name=$1 runtime=${2:-$work/$1/run}
    mkdir -p "$work/$name"/{home,config,data,cache} "$runtime"
    chmod 700 "$runtime"
    echo "$runtime" >"$work/$name/runtime"
}

# Runs the program in the background in the environment <name>; its pid in $started.
start() {
    local name=$1
    shift
    env "$@" HOME="$work/$name/home" XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" \
        XDG_CACHE_HOME="$work/$name/cache" XDG_RUNTIME_DIR="$(cat "$work/$name/runtime")" \
        "$program" >"$work/$name.out" 2>"$work/$name.err" &
    started=$!
    pids+=("$started")
}

# Waits (up to $2 tenths of a second) until the command in $1 succeeds.
wait_until() {
    local condition=$1 tenths=${2:-600}
    for _ in $(seq 1 "$tenths"); do
        eval "$condition" && return 0
        sleep 0.1
    done
    return 1
}

windows_titled() {
    xwininfo -root -tree 2>/dev/null | grep -cF "\"$title\":"
}

is_running() { kill -0 "$1" 2>/dev/null; }

settings_file() { echo "$work/$1/config/AmberTrace.settings"; }

# Starts the first copy and waits for its window.
start_first() {
    make_home first
    # A language already chosen: start-up changes only the font size, which stays unsaved
    # until the settings are written at quit (or by the store's own delayed save).
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="Language" val="en"/>\n</PROPERTIES>\n' \
        >"$(settings_file first)"
    start first
    first=$started
    wait_until '[ "$(windows_titled)" -ge 1 ] || ! is_running $first' || fail "no window titled \"$title\" appeared"
    is_running "$first" || fail "the program ended before its window was checked"
}

# Sends the signal and checks the ending.
quit_with() {
    local signal=$1
    start_first
    kill "-$signal" "$first"
    wait_until '! is_running $first' || fail "SIG$signal did not end the program"
    wait "$first"
    local status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal ended the program with status $status"
    [ "$(windows_titled)" -eq 0 ] || fail "the window is still there"
    grep -qF '<VALUE name="FontSize" val="1"/>' "$(settings_file first)" || fail "the settings were not written"
    grep -qF '<VALUE name="Language" val="en"/>' "$(settings_file first)" || fail "the settings lost a value"
    if grep -E 'JUCE Assertion failure|Leaked objects|runtime error:|AddressSanitizer|LeakSanitizer' "$work/first.err" >&2; then
        fail "assertion or leak report on stderr"
    fi
}

case "$case_name" in
    window)
        start_first
        [ "$(windows_titled)" -eq 1 ] || fail "expected one window titled \"$title\""
        ;;

    second-launch)
        start_first
        # Same lock folder, own settings: a copy that started would write its settings.
        make_home second "$(cat "$work/first/runtime")"
        start second
        second=$started
        wait_until '! is_running $second' || fail "the second copy did not end"
        wait "$second"
        status=$?
        [ "$status" -eq 0 ] || fail "the second copy ended with status $status"
        [ -z "$(ls -A "$work/second/config")" ] || fail "the second copy wrote settings"
        [ ! -s "$work/second.out" ] && [ ! -s "$work/second.err" ] || fail "the second copy printed something"
        [ "$(windows_titled)" -eq 1 ] || fail "expected still one window"
        is_running "$first" || fail "the first copy ended"
        ;;

    sigint)  quit_with INT ;;
    sigterm) quit_with TERM ;;
    sighup)  quit_with HUP ;;

    no-display)
        # A display number no X server on this machine uses.
        nowhere=4000
        while [ -e "/tmp/.X11-unix/X$nowhere" ] || [ -e "/tmp/.X$nowhere-lock" ]; do
            nowhere=$((nowhere + 1))
        done
        for display in unset ":$nowhere"; do
            make_home "nodisplay$display"
            if [ "$display" = unset ]; then
                start "nodisplay$display" -u DISPLAY
            else
                start "nodisplay$display" DISPLAY="$display"
            fi
            pid=$started
            wait_until '! is_running $pid' || fail "the program did not end without a display ($display)"
            wait "$pid"
            status=$?
            [ "$status" -ne 0 ] || fail "status 0 without a display ($display)"
            expected="Amber Trace needs a graphical display; none was found."
            [ "$(cat "$work/nodisplay$display.out" "$work/nodisplay$display.err")" = "$expected" ] \
                || fail "not exactly the one line without a display ($display)"
            [ "$(wc -l <"$work/nodisplay$display.err")" -eq 1 ] || fail "more than one line ($display)"
            [ -z "$(ls -A "$work/nodisplay$display/config")" ] || fail "settings written without a display ($display)"
        done
        ;;

    *)
        fail "unknown case $case_name"
        ;;
esac

echo "passed: $case_name"
