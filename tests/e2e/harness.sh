# shellcheck shell=bash
# Sourced by end-to-end test scripts. Starts a private X server (and a window
# manager when asked), runs the program under test, drives it with xdotool,
# and on exit stops only the processes it started, whether the test passed
# or failed.
#
#   e2e_start_x            Xvfb on a display of its own (E2E_SCREEN: WIDTHxHEIGHT,
#                          1280x1024 by default); exports DISPLAY, its pid
#                          in E2E_XVFB_PID, and QT_QPA_PLATFORM=xcb for the
#                          programs started after it
#   e2e_start_wm [NAME]    a window manager on that display: openbox, or
#                          the one named (icewm, ...)
#   e2e_run PROGRAM ARGS   starts the program; its pid in E2E_APP_PID,
#                          its output in E2E_APP_OUT and E2E_APP_ERR
#   e2e_wait_window NAME   prints the id of the visible window named NAME
#   e2e_wait_exit PID [S]  waits for a started process to end
#   e2e_wait_for WHAT S COMMAND...   until COMMAND succeeds, at most S seconds
#   e2e_wait_eq EXPECTED WHAT COMMAND...   until COMMAND prints EXPECTED,
#                          then reported as e2e_expect_eq does
#   e2e_wait_gone NAME     until no visible window is named NAME
#   e2e_wait_windows N     until the program shows N windows (menus too)
#   e2e_wait_focus ID      until window ID has the keyboard
#   e2e_key_on ID KEY...   activates window ID (the window manager runs) and
#                          presses the keys once it has the keyboard
#   e2e_sync_input         until the program has taken every input sent so far
#   e2e_drag_by X Y DX DY WHAT PLACE_COMMAND...   a left-button drag from
#                          X,Y by DX,DY that ends once PLACE_COMMAND prints
#                          the window's first place moved by DX,DY
#   e2e_window_geometry ID prints "X Y WIDTH HEIGHT"
#   e2e_window_size ID     prints "WIDTHxHEIGHT"
#   e2e_require_root       skips the test (exit 77) unless run as root
#   e2e_install PROGRAM DIR   a copy of the program in DIR, where its
#                          settings file and print log then land
#   e2e_ini_value FILE SECTION KEY   prints a value of an INI file
#   E2E_TITLE              the main window's title, as a name for
#                          e2e_wait_window
#   e2e_screenshot FILE    the whole screen as an image
#   e2e_expect_eq ACTUAL EXPECTED WHAT
#   e2e_fail MESSAGE

set -euo pipefail

E2E_TITLE='Tesmaru 2015 \*\*\*\{:-'
E2E_PIDS=()
E2E_FAILURES=0
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vorlex-e2e.XXXXXX")

e2e_cleanup() {
    local rc=$?
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    for i in "${E2E_PIDS[@]}"; do
        wait "$i" 2>/dev/null || true
    done
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 77 ]; then
        local log
        for log in "$E2E_TMP"/*.log "$E2E_TMP"/*.out "$E2E_TMP"/*.err; do
            [ -s "$log" ] || continue
            echo "--- $(basename "$log")"
            tail -n 40 "$log"
        done
    fi
    rm -rf "$E2E_TMP"
    exit "$rc"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# 77: the code CTest is told to read as a skipped test.
e2e_skip() {
    echo "SKIP: $*"
    exit 77
}

e2e_require_root() {
    [ "$(id -u)" -eq 0 ] || e2e_skip "needs root (private CUPS scheduler: cups-pdf, bind mount)"
}

# Removes a process that has ended from the list of those to stop.
e2e_forget() {
    local pid=$1 kept=() p
    for p in "${E2E_PIDS[@]}"; do
        [ "$p" = "$pid" ] || kept+=("$p")
    done
    E2E_PIDS=("${kept[@]+"${kept[@]}"}")
}

# Runs a command until it succeeds, at most SECONDS seconds; false past them.
e2e__poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Runs a command until it succeeds, at most SECONDS seconds.
e2e_wait_for() {
    local what=$1 seconds=$2
    shift 2
    e2e__poll "$seconds" "$@" || e2e_fail "waited ${seconds}s in vain for $what"
}

# The first display from 10 up (clear of a desktop's and of the first ones
# that Xvfb -displayfd takes) that has no X server's lock file nor socket.
e2e__free_display() {
    local n=10
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] ||
        grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do
        n=$((n + 1))
    done
    echo "$n"
}

# Xvfb PID has written its display's number to FILE, or has ended.
e2e__xvfb_settled() {
    grep -q '[0-9]' "$2" || ! kill -0 "$1" 2>/dev/null
}

# Xvfb on a display chosen under a lock shared by every test run, held until
# that server accepts connections (its own lock file is there by then), so
# that two runs never pick the same one. A server of another kind may still
# take it meanwhile: Xvfb then ends, and the next attempt picks another.
e2e_start_x() {
    local fdfile="$E2E_TMP/display" lockfile=/tmp/vorlex-e2e-display.lock
    local lock attempt n pid
    # Readable by every user, whoever made it: flock needs only a descriptor
    # open for reading, and another user's file in /tmp opens no other way.
    [ -e "$lockfile" ] || (umask 022 && : >>"$lockfile")
    exec {lock}<"$lockfile"
    for attempt in 1 2 3 4 5; do
        flock -w 60 "$lock" || e2e_fail "waited 60s in vain for the display lock"
        n=$(e2e__free_display)
        : >"$fdfile"
        # Xvfb writes the display's number once it accepts connections.
        # -noreset: a server that resets when its last client leaves
        # refuses the next one for that while (xdpyinfo, then the program).
        Xvfb ":$n" -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024}x24" -nolisten tcp -noreset \
            3>"$fdfile" {lock}>&- >"$E2E_TMP/xvfb.log" 2>&1 &
        pid=$!
        E2E_PIDS+=("$pid")
        e2e__poll 20 e2e__xvfb_settled "$pid" "$fdfile" || true
        flock -u "$lock"
        grep -q '[0-9]' "$fdfile" && break
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        e2e_forget "$pid"
        echo "Xvfb on :$n did not start (attempt $attempt): $(tail -n 1 "$E2E_TMP/xvfb.log")" >&2
        pid=
    done
    exec {lock}>&-
    [ -n "$pid" ] || e2e_fail "no X server after 5 attempts"
    E2E_XVFB_PID=$pid
    DISPLAY=":$n"
    export DISPLAY
    # Qt picks no display by itself when the caller asked for offscreen.
    export QT_QPA_PLATFORM=xcb
    e2e_wait_for "X server $DISPLAY" 20 xdpyinfo
}

e2e_start_wm() {
    local wm=${1:-openbox}
    "$wm" >"$E2E_TMP/$wm.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for "$wm" 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

e2e_run() {
    E2E_APP_OUT="$E2E_TMP/app.out"
    E2E_APP_ERR="$E2E_TMP/app.err"
    "$@" >"$E2E_APP_OUT" 2>"$E2E_APP_ERR" &
    E2E_APP_PID=$!
    E2E_PIDS+=("$E2E_APP_PID")
}

e2e_wait_window() {
    local name=$1 deadline=$((SECONDS + 20)) id
    while :; do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
        [ -z "$id" ] || break
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no visible window named $name"
        sleep 0.1
    done
    echo "$id"
}

e2e_wait_exit() {
    local pid=$1 seconds=${2:-20}
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "process $pid still running after ${seconds}s"
        sleep 0.1
    done
    local rc=0
    wait "$pid" || rc=$?
    e2e_forget "$pid"
    return "$rc"
}

# Runs a command until it prints EXPECTED, at most 20 seconds, then reports
# what it printed last as e2e_expect_eq does.
e2e_wait_eq() {
    local expected=$1 what=$2 deadline=$((SECONDS + 20)) actual
    shift 2
    while :; do
        actual=$("$@" 2>/dev/null) || true
        if [ "$actual" = "$expected" ] || [ "$SECONDS" -ge "$deadline" ]; then
            break
        fi
        sleep 0.1
    done
    e2e_expect_eq "$actual" "$expected" "$what"
}

e2e_window_geometry() {
    local shell
    shell=$(xdotool getwindowgeometry --shell "$1") || return 1
    awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }' <<<"$shell"
}

e2e_window_size() {
    local geometry width height
    geometry=$(e2e_window_geometry "$1") || return 1
    read -r _ _ width height <<<"$geometry"
    echo "${width}x$height"
}

e2e__no_window() {
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ]
}

e2e_wait_gone() {
    e2e_wait_for "window $1 to close" 20 e2e__no_window "$1"
}

e2e__window_count_is() {
    [ "$(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l)" -eq "$1" ]
}

e2e_wait_windows() {
    e2e_wait_for "$1 windows of the program" 20 e2e__window_count_is "$1"
}

e2e__has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

e2e_wait_focus() {
    e2e_wait_for "the keyboard on window $1" 20 e2e__has_focus "$1"
}

e2e_key_on() {
    local id=$1
    shift
    xdotool windowactivate --sync "$id"
    e2e_wait_focus "$id"
    xdotool key "$@"
}

# The newest input time (_NET_WM_USER_TIME) of the program's windows: Qt
# stamps a window with the server time of every key or button press it takes
# (or the window its _NET_WM_USER_TIME_WINDOW names, where the window manager
# supports that).
e2e_input_time() {
    local id time newest=0 stamped
    for id in $(xdotool search --pid "$E2E_APP_PID" 2>/dev/null || true); do
        stamped=$(xprop -id "$id" _NET_WM_USER_TIME_WINDOW 2>/dev/null | sed -n 's/.*# //p')
        time=$(xprop -id "${stamped:-$id}" _NET_WM_USER_TIME 2>/dev/null | awk -F' = ' 'NF == 2 { print $2 }')
        [ -z "$time" ] || [ "$time" -le "$newest" ] || newest=$time
    done
    echo "$newest"
}

e2e__input_after() {
    [ "$(e2e_input_time)" -gt "$1" ]
}

# A press of the Super key, which neither the program nor a test acts on or
# holds, goes after the input sent so far. The second one reaches the
# program only once it has handed everything queued with the first to its
# handlers, so that a drag loop, for one, has read the pointer by then.
e2e_sync_input() {
    local before round
    for round in 1 2; do
        before=$(e2e_input_time)
        xdotool key Super_L
        e2e_wait_for "the program to take key $round" 20 e2e__input_after "$before"
    done
}

e2e__nudged_to() {
    local expected=$1
    shift
    xdotool mousemove_relative -- 1 0 mousemove_relative -- -1 0
    [ "$("$@")" = "$expected" ]
}

# A window manager takes the pointer some time after the press and follows
# only the motions it gets from then on: the pointer is nudged until the
# window is there, then released.
e2e_drag_by() {
    local from_x=$1 from_y=$2 dx=$3 dy=$4 what=$5 start_x start_y
    shift 5
    read -r start_x start_y < <("$@")
    xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
    for _ in 1 2 3 4; do
        xdotool mousemove_relative --sync -- $((dx / 4)) $((dy / 4))
    done
    e2e_wait_for "$what" 10 e2e__nudged_to "$((start_x + dx)) $((start_y + dy))" "$@"
    xdotool mouseup 1
    e2e_sync_input
}

e2e_install() {
    mkdir -p "$2"
    cp "$1" "$2/vorlex"
}

e2e_ini_value() {
    awk -F= -v s="[$2]" -v k="$3" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 } in_s && $1 == k { print $2 }' "$1"
}

e2e_screenshot() {
    import -window root "$1"
}

e2e_expect_eq() {
    local actual=$1 expected=$2 what=$3
    if [ "$actual" = "$expected" ]; then
        echo "ok: $what"
    else
        echo "not ok: $what: got '$actual', expected '$expected'" >&2
        E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
}

# e2e_start_wm_keys KEY ACTION [KEY ACTION ...]: openbox with its default
# configuration plus key bindings to window-manager actions that no default
# binding reaches (e.g. W-F11 ToggleFullscreen).
e2e_start_wm_keys() {
    local rc="$E2E_TMP/openbox-rc.xml" binds=""
    while [ "$#" -ge 2 ]; do
        binds+="<keybind key=\"$1\"><action name=\"$2\"/></keybind>"
        shift 2
    done
    sed "s#<keyboard>#<keyboard>$binds#" /etc/xdg/openbox/rc.xml >"$rc"
    openbox --config-file "$rc" >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for "openbox" 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
