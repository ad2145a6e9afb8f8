#!/usr/bin/env bash
# Drags the fixture's fields with real pointer and key events: a move with
# Ctrl, a resize with Shift on the right edge, Ctrl in a border band and a
# right-button press, which change nothing.
# Usage: mr_drag.sh PATH_TO_MR_FIXTURE
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"

fixture=$1

e2e_start_x
e2e_run "$fixture"
window=$(e2e_wait_window mr_fixture)
read -r origin_x origin_y _ _ <<<"$(e2e_window_geometry "$window")"

# drag KEY BUTTON X Y DX DY: with KEY held (or none), presses BUTTON at
# (X, Y) of the window, moves the pointer by (DX, DY) in three steps and
# releases. The fixture reads the pointer when it takes the press and after
# each move, so each of these waits until it has.
drag() {
    local key=$1 button=$2 x=$(($3 + origin_x)) y=$(($4 + origin_y)) dx=$5 dy=$6
    local sx=$((dx / 3)) sy=$((dy / 3))
    xdotool mousemove --sync "$x" "$y"
    [ "$key" = none ] || xdotool keydown "$key"
    xdotool mousedown "$button"
    e2e_sync_input
    xdotool mousemove_relative -- "$sx" "$sy" mousemove_relative -- "$sx" "$sy" \
        mousemove_relative -- "$((dx - 2 * sx))" "$((dy - 2 * sy))"
    e2e_sync_input
    xdotool mouseup "$button"
    [ "$key" = none ] || xdotool keyup "$key"
    e2e_sync_input
}

# Every field is 100 x 22 at x = 20 with a one-pixel frame.
drag ctrl 1 70 31 30 -10    # edit_move (20, 20): inner part
drag shift 1 117 91 25 3    # edit_resize (20, 80): right edge
drag ctrl 1 24 151 20 5     # edit_border (20, 140): left band
drag ctrl 3 70 211 20 5     # edit_right (20, 200): right button

[ -z "${E2E_SCREENSHOTS:-}" ] || e2e_screenshot "$E2E_SCREENSHOTS/mr_drag.png"

xdotool key Escape
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "the fixture failed"

bounds() { grep "^bounds $1 " "$E2E_APP_OUT" | cut -d' ' -f3-; }
e2e_expect_eq "$(bounds edit_move)" "50 10 100 22" "Ctrl + drag moves by the pointer's delta"
e2e_expect_eq "$(bounds edit_resize)" "20 80 125 22" "Shift + drag on the right edge widens"
e2e_expect_eq "$(bounds edit_border)" "20 140 100 22" "Ctrl + press in a border band does nothing"
e2e_expect_eq "$(bounds edit_right)" "20 200 100 22" "a right-button press does nothing"
[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
