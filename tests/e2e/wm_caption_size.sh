#!/usr/bin/env bash
# The main window under the window manager named (openbox, icewm, ...): its
# size hints say fixed, and a size asked from outside (xdotool, wmctrl) or
# full screen come back to the program's own; a click on the bare caption
# row moves nothing, not even once the pointer moves on with no button held;
# a drag of the row moves the window by the pointer's way and ends with the
# release.
# Usage: wm_caption_size.sh PATH_TO_VORLEX WINDOW_MANAGER
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"

program=$1
wm=$2
command -v "$wm" >/dev/null || e2e_skip "$wm not installed"

main_window() {
    xdotool search --onlyvisible --pid "$1" --name "^$E2E_TITLE\$" 2>/dev/null | head -n 1
}
geometry() { e2e_window_geometry "$main"; }
place() { geometry | cut -d' ' -f1-2; }
at_size() { [ "$(geometry | cut -d' ' -f3-)" = "$1" ]; }
# Sweeps the pointer over the screen and back over the window, then makes
# sure that the program and the window manager have had every motion.
sweep_pointer() {
    local point
    for point in "100 100" "900 700" "300 900" "1100 200" "$((x + 400)) $((y + 400))"; do
        # shellcheck disable=SC2086
        xdotool mousemove --sync $point
    done
    xdotool windowactivate --sync "$main"
    e2e_sync_input
}
expect_still() {
    sweep_pointer
    e2e_expect_eq "$(place)" "$x $y" "$wm: $1: the window stays at $x,$y"
}
bare_caption() { echo "$((x + 300)) $((y + 15))"; }

E2E_SCREEN=1280x1024 e2e_start_x
# icewm takes the Windows keys for its menu, and e2e_sync_input the left one.
export ICEWM_PRIVCFG=$E2E_TMP/icewm
mkdir -p "$ICEWM_PRIVCFG"
echo 'Win95Keys=0' >"$ICEWM_PRIVCFG/preferences"
e2e_start_wm "$wm"
e2e_install "$program" "$E2E_TMP/app"
printf '[vorlex]\nForm1=150:90:816:730\n' >"$E2E_TMP/app/vorlex.INI"
e2e_run "$E2E_TMP/app/vorlex"
e2e_wait_for "the window" 20 main_window "$E2E_APP_PID"
main=$(main_window "$E2E_APP_PID")
e2e_wait_for "the stored size" 10 at_size "816 730"
read -r x y < <(place)

# --- Fixed size: the hints say so, and what another program asks for is
# turned back.
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
[[ $hints == *"minimum size: 816 by 730"* && $hints == *"maximum size: 816 by 730"* ]] ||
    e2e_fail "$wm: size hints not fixed at 816 x 730: $hints"
echo "ok: $wm: size hints fixed at 816 x 730"
# The window manager answers a request with the window's new size, or with
# the same one when it refuses: wait for that answer, then for the size.
size_now() { geometry | cut -d' ' -f3-; }
xev -id "$main" -event structure -event property >"$E2E_TMP/structure.log" 2>&1 &
E2E_PIDS+=($!)
configured() { grep -c ConfigureNotify "$E2E_TMP/structure.log" || true; }
# request_size WHAT COMMAND...: the size comes back after the request.
request_size() {
    local what=$1 before
    shift
    before=$(configured)
    "$@"
    e2e_wait_for "the window manager's answer to $what" 10 \
        bash -c "[ \$(grep -c ConfigureNotify '$E2E_TMP/structure.log') -gt $before ]"
    e2e_wait_eq "816 730" "$wm: $what turned back" size_now
}
# The spy listens once it sees a property of the test's own change.
spy_listens() {
    xprop -id "$main" -f _E2E_PROBE 8s -set _E2E_PROBE x
    grep -q PropertyNotify "$E2E_TMP/structure.log"
}
e2e_wait_for "the structure spy" 10 spy_listens
request_size "xdotool windowsize 600 400" xdotool windowsize "$main" 600 400
# A window manager may keep quiet about a size it refuses: the request moves
# the window too, which it answers.
request_size "wmctrl -e (a move and 700 x 500)" wmctrl -i -r "$main" -e "0,$((x + 10)),$y,700,500"
read -r x y < <(place)

# Full screen is turned back to the place and the size the window had: the
# size is not held while the window manager restores them. (Neither window
# manager offers maximize for a window of fixed size.)
states() { grep -c '(_NET_WM_STATE)' "$E2E_TMP/structure.log" || true; }
before=$(states)
wmctrl -i -r "$main" -b add,fullscreen
# On, then off again.
e2e_wait_for "the window manager's answer to full screen" 10 \
    bash -c "[ \$(grep -c '(_NET_WM_STATE)' '$E2E_TMP/structure.log') -ge $((before + 2)) ]"
e2e_wait_eq "$x $y 816 730" "$wm: full screen turned back" geometry

# --- A click on the bare caption row, then the pointer moving with no
# button held: the window stays.
# shellcheck disable=SC2046
xdotool mousemove --sync $(bare_caption) click 1
expect_still "click on the caption"
# shellcheck disable=SC2046
xdotool mousemove --sync $(bare_caption) mousedown 1 mousemove_relative 3 2 mouseup 1
expect_still "click with a move below the drag distance"

# --- A drag moves the window by the pointer's way.
# shellcheck disable=SC2046
e2e_drag_by $(bare_caption) -100 60 "the drag" place
e2e_expect_eq "$(place)" "$((x - 100)) $((y + 60))" "$wm: the drag"
read -r x y < <(place)
expect_still "after the drag"

# --- The close stores the place and the size the window kept.
xdotool mousemove --sync $((x + 816 - 23)) $((y + 15)) click 1
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "vorlex failed on close"
e2e_expect_eq "$(e2e_ini_value "$E2E_TMP/app/vorlex.INI" vorlex Form1 | tr -d '\r')" \
    "$x:$y:816:730" "$wm: the close stores the place and the size"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "wm_caption_size ($wm): all checks passed"
