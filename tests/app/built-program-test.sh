#!/usr/bin/env bash
# Runs the built program as a user would and checks one behaviour of it:
#
#   window         a window titled "Amber Trace V<version>" appears, the one window the program
#                  maps; alone on a server that ends with its last client (a bare X session), it
#                  keeps the server running and shows the window without an X error
#   second-launch  a second copy (same user, same lock folder) says "Amber Trace is already
#                  running." and ends with status 1, opening no window and touching no settings
#   frozen-first   beside a first copy that is stopped (SIGSTOP) and so never answers, every
#                  later launch still says so and ends with status 1, also once the first
#                  copy's queue of requests is full
#   lock-fallback  runtime and config folders that cannot be used: the lock goes to the cache
#                  folder, the program runs, and a failed settings save is said in one line
#   sigint         Ctrl+C ends it with status 0, its settings written, no assertion or leak
#   sigterm        the same for SIGTERM
#   sighup         the same for SIGHUP (the terminal that started it was closed)
#   no-display     with DISPLAY unset or naming no server: exactly the one line, status not 0
#   openbox        under a window manager: the content keeps its 970 x 700 minimum, maximises,
#                  a second launch brings the first copy's window to the front, and the close
#                  button ends it with status 0 and its settings written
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
    # A server of the test's own ends as a server should, leaving no lock file behind.
    if [ -n "${server:-}" ]; then
        kill -TERM "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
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
    local config=$work/$name/config
    [ -f "$work/$name/config-folder" ] && config=$(cat "$work/$name/config-folder")
    env "$@" HOME="$work/$name/home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$work/$name/data" \
        XDG_CACHE_HOME="$work/$name/cache" XDG_RUNTIME_DIR="$(cat "$work/$name/runtime")" \
        "$program" >"$work/$name.out" 2>"$work/$name.err" &
    started=$!
    pids+=("$started")
}

# Waits (up to $2 seconds of wall-clock time) until the command in $1 succeeds. The cap is on
# time, not on tries: on a loaded machine each try is slow, and a condition that never comes
# must fail with its own message well before the test command's time-out.
wait_until() {
    local condition=$1 deadline=$((SECONDS + ${2:-60}))
    while :; do
        eval "$condition" && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Says on stderr which step runs, so that a test cut off by its time-out shows where it was.
step() { echo "step: $*" >&2; }

windows_titled() {
    xwininfo -root -tree 2>/dev/null | grep -cF "\"$title\":"
}

is_running() { kill -0 "$1" 2>/dev/null; }

settings_file() { echo "$work/$1/config/AmberTrace.settings"; }

# The copy in the environment <name> has set up: its window is built and shown, and it listens
# for a later copy's request to show it (the socket beside its lock).
is_set_up() { [ -S "$(cat "$work/$1/runtime")/AmberTrace.socket" ]; }

# Starts the first copy and waits until it has set up.
start_first() {
    make_home first
    # A language already chosen: start-up changes only the font size, which stays unsaved
    # until the settings are written at quit (or by the store's own delayed save).
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="Language" val="en"/>\n</PROPERTIES>\n' \
        >"$(settings_file first)"
    start first
    first=$started
    wait_until '[ "$(windows_titled)" -ge 1 ] || ! is_running $first' || fail "no window titled \"$title\" appeared"
    wait_until 'is_set_up first || ! is_running $first' || fail "the program did not listen for a second launch"
    is_running "$first" || fail "the program ended before its window was checked"
}

# Starts an X server of its own that ends when its last client leaves; its display in $display.
start_server_ending_with_last_client() {
    Xvfb -displayfd 3 -terminate -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    server=$!
    pids+=("$server")
    wait_until '[ -s "$work/display" ] || ! is_running $server' || fail "no X server could be started"
    display=":$(head -n 1 "$work/display")"
    [ "$display" != ":" ] || fail "no X server could be started"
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
    check_quiet first
}

# No assertion, leak or X error on the copy's stderr.
check_quiet() {
    if grep -E 'JUCE Assertion failure|Leaked objects|runtime error:|AddressSanitizer|LeakSanitizer|X returned|BadAtom' "$work/$1.err" >&2; then
        fail "assertion, leak or X error on stderr"
    fi
}

# The client windows of the program's copies, as the window manager lists them (hex ids).
window_ids() { xwininfo -root -tree 2>/dev/null | grep -F "\"$title\":" | awk '{ print $1 }'; }

content_size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }'; }

same_window() { [ -n "$1" ] && [ -n "$2" ] && [ "$(printf '%d' "$1")" -eq "$(printf '%d' "$2")" ]; }

case "$case_name" in
    window)
        # Every window mapped on the root is reported (no window manager here). The watcher
        # listens once a change on the root reaches it.
        xev -root -event substructure -event property >"$work/root.events" 2>&1 &
        pids+=("$!")
        wait_until 'xprop -root -f AMBER_TRACE_TEST 8s -set AMBER_TRACE_TEST 1; grep -q AMBER_TRACE_TEST "$work/root.events"' \
            || fail "the watcher of the root window did not start"
        start_first
        [ "$(windows_titled)" -eq 1 ] || fail "expected one window titled \"$title\""
        id=$(window_ids)
        mapped() { grep -A1 '^MapNotify' "$work/root.events" | grep -o 'window 0x[0-9a-f]*, override' | awk '{ print $2 }' | sort -u; }
        wait_until 'mapped | grep -qx "$id,"' || fail "the map of $id was not seen"
        [ "$(mapped | wc -l)" -eq 1 ] || fail "the program mapped more than its window: $(mapped | tr "\n" " ")"

        # Alone on the server: the program itself keeps it running from its first connection to
        # its last, and the atoms it makes there are still there when JUCE looks them up.
        start_server_ending_with_last_client
        make_home alone
        start alone DISPLAY="$display"
        alone=$started
        wait_until 'is_set_up alone || ! is_running $alone || ! is_running $server' \
            || fail "the program did not set up alone on its server"
        is_running "$server" || fail "the server ended: the program left it with no client while starting"
        is_running "$alone" || fail "the program ended alone on its server"
        [ "$(DISPLAY=$display windows_titled)" -eq 1 ] || fail "expected one window titled \"$title\" on the server"
        kill -TERM "$alone"
        wait_until '! is_running $alone' || fail "SIGTERM did not end the program"
        wait "$alone"
        status=$?
        [ "$status" -eq 0 ] || fail "SIGTERM ended the program with status $status"
        check_quiet alone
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
        [ "$status" -eq 1 ] || fail "the second copy ended with status $status"
        [ -z "$(ls -A "$work/second/config")" ] || fail "the second copy wrote settings"
        [ "$(cat "$work/second.out" "$work/second.err")" = "Amber Trace is already running." ] \
            || fail "the second copy did not say exactly that the program runs"
        [ "$(windows_titled)" -eq 1 ] || fail "expected still one window"
        is_running "$first" || fail "the first copy ended"
        ;;

    frozen-first)
        start_first
        kill -STOP "$first"
        # The first copy's queue takes a few requests; the launches after those find it full.
        for launch in 1 2 3 4 5 6 7 8; do
            step "launch $launch beside the stopped copy"
            make_home "later$launch" "$(cat "$work/first/runtime")"
            start "later$launch"
            later=$started
            wait_until '! is_running $later' || fail "launch $launch beside the stopped copy did not end"
            wait "$later"
            status=$?
            [ "$status" -eq 1 ] || fail "launch $launch ended with status $status"
            [ "$(cat "$work/later$launch.out" "$work/later$launch.err")" = "Amber Trace is already running." ] \
                || fail "launch $launch did not say exactly that the program runs"
        done
        kill -CONT "$first"
        is_running "$first" || fail "the first copy ended"
        ;;

    sigint)  quit_with INT ;;
    sigterm) quit_with TERM ;;
    sighup)  quit_with HUP ;;

    lock-fallback)
        # A regular file where the runtime and config folders should be: nothing can be made
        # there, even by root.
        make_home first
        printf 'x' >"$work/first/not-a-folder"
        echo "$work/first/not-a-folder/run" >"$work/first/runtime"
        echo "$work/first/not-a-folder/config" >"$work/first/config-folder"
        start first
        first=$started
        wait_until '[ "$(windows_titled)" -ge 1 ] || ! is_running $first' || fail "no window titled \"$title\" appeared"
        is_running "$first" || fail "the program ended: the lock was taken for another copy's"
        [ -e "$work/first/cache/AmberTrace.lock" ] || fail "the lock is not in the cache folder"
        kill -TERM "$first"
        wait_until '! is_running $first' || fail "SIGTERM did not end the program"
        wait "$first"
        status=$?
        [ "$status" -eq 0 ] || fail "ended with status $status"
        [ "$(grep -c "could not save its settings" "$work/first.err")" -eq 1 ] || fail "the failed save was not said once"
        ;;

    openbox)
        step "openbox starts"
        openbox >"$work/openbox.out" 2>&1 &
        pids+=("$!")
        wait_until 'wmctrl -m >/dev/null 2>&1' || fail "openbox did not start"
        step "the first copy starts"
        start_first
        wait_until '[ -n "$(window_ids)" ]' || fail "the window manager does not list the window"

        id=$(window_ids)
        [ -n "$id" ] && [ "$(echo "$id" | wc -l)" -eq 1 ] || fail "expected one window: $id"

        # The window manager is asked for less than the minimum: the content stays 970 x 700
        # (asked again while the frame is still being learnt).
        step "the content keeps its minimum"
        wait_until 'wmctrl -i -r "$id" -e 0,-1,-1,400,300; sleep 0.2; [ "$(content_size "$id")" = "970x700" ]' \
            || fail "the content of $id is $(content_size "$id") when asked for 400 x 300 ($(window_ids | tr "\n" " "))"

        step "the window maximises"
        wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz
        wait_until '[ "$(content_size "$id" | cut -dx -f1)" -gt 1200 ]' \
            || fail "the window did not maximise: $(content_size "$id")"
        wmctrl -i -r "$id" -b remove,maximized_vert,maximized_horz

        # Another copy of another user's environment takes the front; a second launch of the
        # first user brings the first window back to it. The other copy has set up before the
        # second launch, so that what it asked of the window manager comes first.
        step "another user's copy takes the front"
        make_home other
        start other
        other=$started
        wait_until 'is_set_up other || ! is_running $other' || fail "the other copy did not set up"
        other_id=$(window_ids | grep -vx "$id")
        [ -n "$other_id" ] && [ "$(echo "$other_id" | wc -l)" -eq 1 ] || fail "expected one window of the other copy: $other_id"
        wait_until 'same_window "$(active_window)" "$other_id"' || fail "the other copy's window did not take the front"
        step "a second launch raises the first window"
        make_home second "$(cat "$work/first/runtime")"
        start second
        second=$started
        wait_until '! is_running $second' || fail "the second copy did not end"
        wait "$second"
        [ $? -eq 1 ] || fail "the second copy did not end with status 1"
        wait_until 'same_window "$(active_window)" "$id"' || fail "the first window did not come to the front"

        step "the close button"
        wmctrl -i -c "$id"
        wait_until '! is_running $first' || fail "the close button did not end the program"
        wait "$first"
        status=$?
        [ "$status" -eq 0 ] || fail "the close button ended the program with status $status"
        grep -qF '<VALUE name="FontSize" val="1"/>' "$(settings_file first)" || fail "the settings were not written"
        check_quiet first
        ;;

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
