# shellcheck shell=bash
# Sourced by end-to-end test scripts. Starts a private X server (and a window
# manager when asked), runs the program under test, drives it with xdotool,
# and on exit stops only the processes it started, whether the test passed
# or failed.
#
#   e2e_start_x            Xvfb on a free display (E2E_SCREEN: WIDTHxHEIGHT,
#                          1280x1024 by default); exports DISPLAY, its pid
#                          in E2E_XVFB_PID
#   e2e_start_wm           openbox on that display
#   e2e_run PROGRAM ARGS   starts the program; its pid in E2E_APP_PID,
#                          its output in E2E_APP_OUT and E2E_APP_ERR
#   e2e_wait_window NAME   prints the id of the visible window named NAME
#   e2e_wait_exit PID [S]  waits for a started process to end
#   e2e_screenshot FILE    the whole screen as an image
#   e2e_expect_eq ACTUAL EXPECTED WHAT
#   e2e_fail MESSAGE

set -euo pipefail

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
    if [ "$rc" -ne 0 ]; then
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

# Removes a process that has ended from the list of those to stop.
e2e_forget() {
    local pid=$1 kept=() p
    for p in "${E2E_PIDS[@]}"; do
        [ "$p" = "$pid" ] || kept+=("$p")
    done
    E2E_PIDS=("${kept[@]+"${kept[@]}"}")
}

# Runs a command until it succeeds, at most SECONDS seconds.
e2e_wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$what did not come up within ${seconds}s"
        sleep 0.1
    done
}

e2e_start_x() {
    local fdfile="$E2E_TMP/display"
    : >"$fdfile"
    # Xvfb picks a free display and writes its number once it accepts
    # connections.
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$fdfile" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    E2E_PIDS+=("$E2E_XVFB_PID")
    e2e_wait_for "Xvfb" 20 grep -q '[0-9]' "$fdfile"
    DISPLAY=":$(tr -dc '0-9' <"$fdfile")"
    export DISPLAY
    e2e_wait_for "X server $DISPLAY" 20 xdpyinfo
}

e2e_start_wm() {
    openbox >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for "openbox" 20 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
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
