#!/usr/bin/env bash
# The main window's caption row: its buttons never move the window, and no
# move outlives its release, a minimize, a restore or a focus change.
# Without a window manager the window moves itself; under openbox the window
# manager moves it. Real clicks (xdotool) on the places of the buttons; the
# close stores the place the window kept.
# Usage: caption_move.sh PATH_TO_VORLEX
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"

program=$1

main_window() {
    xdotool search --onlyvisible --pid "$1" --name "^$E2E_TITLE\$" 2>/dev/null | head -n 1
}
place() {
    local geometry
    geometry=$(e2e_window_geometry "$main") || return 1
    cut -d' ' -f1-2 <<<"$geometry"
}
iconic() { xprop -id "$main" WM_STATE | grep -q 'window state: Iconic'; }
viewable() { xwininfo -id "$main" | grep -q 'Map State: IsViewable'; }
# Sweeps the pointer over the screen, back over the window, then makes sure
# that the program and the window manager have had every motion: the window
# manager activates the window after them, and the program then takes keys.
sweep_pointer() {
    local point
    for point in "100 100" "900 700" "300 900" "1100 200" "$((x + 400)) $((y + 400))"; do
        # shellcheck disable=SC2086
        xdotool mousemove --sync $point
    done
    [ -z "${wm:-}" ] || xdotool windowactivate --sync "$main"
    e2e_sync_input
}
# expect_still WHAT: the window is where it was when last placed.
expect_still() {
    sweep_pointer
    e2e_expect_eq "$(place)" "$x $y" "$1: the window stays at $x,$y"
}
minimize_place() { echo "$((x + 816 - 46 - 23)) $((y + 15))"; }
close_place() { echo "$((x + 816 - 23)) $((y + 15))"; }
bare_caption() { echo "$((x + 300)) $((y + 15))"; }
# close_and_check DIR PID: the close button ends the program, which stores
# the place the window kept.
close_and_check() {
    # shellcheck disable=SC2046
    xdotool mousemove --sync $(close_place) click 1
    e2e_wait_exit "$2" || e2e_fail "vorlex failed on close"
    e2e_expect_eq "$(e2e_ini_value "$1/vorlex.INI" vorlex Form1 | tr -d '\r')" "$x:$y:816:730" \
        "the close stores the place"
}

# start_program DIR: the program installed in DIR, started; its pid in
# pid, its main window in main, its place in x and y.
start_program() {
    e2e_install "$program" "$1"
    e2e_run "$1/vorlex"
    pid=$E2E_APP_PID
    e2e_wait_for "the window" 20 main_window "$pid"
    main=$(main_window "$pid")
    read -r x y < <(place)
}

E2E_SCREEN=1280x1024 e2e_start_x

# --- No window manager: the window follows the pointer itself, only while
# the button that pressed on the bare caption row is held.
start_program "$E2E_TMP/bare"

# The minimize button takes its press; nothing minimizes a window without a
# window manager, and a drag in the picture afterwards moves nothing.
# shellcheck disable=SC2046
xdotool mousemove --sync $(minimize_place) click 1
expect_still "minimize button without a window manager"
xdotool mousemove --sync $((x + 600)) $((y + 200)) mousedown 1
xdotool mousemove --sync $((x + 500)) $((y + 300))
xdotool mouseup 1
expect_still "drag in the picture after the minimize button"

# shellcheck disable=SC2046
xdotool mousemove --sync $(bare_caption) mousedown 1
for _ in 1 2 3 4; do
    xdotool mousemove_relative --sync 20 10
done
xdotool mouseup 1
e2e_sync_input
e2e_expect_eq "$(place)" "$((x + 80)) $((y + 40))" "caption drag without a window manager"
read -r x y < <(place)
expect_still "after the release"
close_and_check "$E2E_TMP/bare" "$pid"

# --- Under openbox.
e2e_start_wm
wm=openbox
start_program "$E2E_TMP/wm"

# Minimize with the window's own button, restore from the window manager.
for round in 1 2; do
    # shellcheck disable=SC2046
    xdotool mousemove --sync $(minimize_place) click 1
    e2e_wait_for "the minimize ($round)" 10 iconic
    xdotool mousemove --sync 640 900
    xdotool windowactivate --sync "$main"
    e2e_wait_for "the restore ($round)" 10 viewable
    expect_still "minimize button, restore ($round)"
done

# A click on the bare caption row is no move.
# shellcheck disable=SC2046
xdotool mousemove --sync $(bare_caption) click 1
expect_still "click on the caption"

# A press, a move and a release that all reach the program before the
# window manager takes the pointer: its move is called off.
# shellcheck disable=SC2046
xdotool mousemove --sync $(bare_caption) mousedown 1 mousemove_relative 30 0 mouseup 1
expect_still "release before the window manager's move"

# A drag moves the window by the pointer's way, and ends with the release.
# shellcheck disable=SC2046
e2e_drag_by $(bare_caption) -100 60 "the drag" place
e2e_expect_eq "$(place)" "$((x - 100)) $((y + 60))" "the drag under openbox"
read -r x y < <(place)
expect_still "after the drag"

# A focus change between a click on the caption and the restore.
xmessage -geometry +900+900 'autre fenêtre' >/dev/null 2>&1 &
E2E_PIDS+=($!)
other=$(e2e_wait_window xmessage)
# shellcheck disable=SC2046
xdotool mousemove --sync $(bare_caption) click 1
xdotool windowactivate --sync "$other"
expect_still "focus given to another window"
# shellcheck disable=SC2046
xdotool mousemove --sync $(minimize_place) click 1
e2e_wait_for "the minimize" 10 iconic
xdotool windowactivate --sync "$other"
xdotool windowactivate --sync "$main"
e2e_wait_for "the restore" 10 viewable
expect_still "minimize, focus elsewhere, restore"

close_and_check "$E2E_TMP/wm" "$pid"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "caption_move: all checks passed"
