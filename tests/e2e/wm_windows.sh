#!/usr/bin/env bash
# The windows under openbox. The main window keeps the size the program
# gives it: no resize nor maximize offered, before and after an unfold, an
# Alt + right-drag changes nothing and full screen is turned back; without
# stored geometry the window manager places it, with one it opens exactly
# there. The parameters window is modal and transient for the main window,
# offers no maximize, does not stay minimized, and is centred over the main
# window from its first showing on. A stored geometry that is
# refused leaves the place to the window manager.
# Usage: wm_windows.sh PATH_TO_VORLEX
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"

program=$1
params_title='Paramètres reçus'

# main_window PID: the visible main window of that process.
main_window() {
    xdotool search --onlyvisible --pid "$1" --name "^$E2E_TITLE\$" 2>/dev/null | head -n 1
}
geometry() { e2e_window_geometry "$1"; }
at_geometry() { [ "$(geometry "$1")" = "$2" ]; }
# at_size WINDOW "WIDTH HEIGHT"
at_size() { [ "$(geometry "$1" | cut -d' ' -f3-)" = "$2" ]; }
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g'; }
# check_actions WINDOW WHAT ALLOWED... -- REFUSED...
check_actions() {
    local window=$1 what=$2 list action
    shift 2
    list=", $(actions "$window"),"
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
        [[ $list == *", $1,"* ]] || e2e_fail "$what: $1 not allowed ($list)"
        shift
    done
    shift
    for action in "$@"; do
        [[ $list != *", $action,"* ]] || e2e_fail "$what: $action allowed ($list)"
    done
    echo "ok: $what: allowed actions$list"
}
# spy WINDOW PROPERTY FILE: logs every change of the property.
spy() {
    xprop -spy -id "$1" "$2" >"$3" 2>/dev/null &
    E2E_PIDS+=($!)
}
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
# point_at X Y: the pointer there (mousemove --sync waits in vain for a
# pointer already in place).
point_at() {
    local here
    here=$(xdotool getmouselocation --shell | awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }')
    [ "$here" = "$1 $2 " ] || xdotool mousemove --sync "$1" "$2"
}

E2E_SCREEN=1280x1200 e2e_start_x
e2e_start_wm_keys W-F11 ToggleFullscreen

# --- First start, no settings: no position stated, so the window manager
# places the window (openbox's default policy centres it) instead of the
# top left corner the program used to pin it to.
e2e_install "$program" "$E2E_TMP/first"
e2e_run "$E2E_TMP/first/vorlex"
first_pid=$E2E_APP_PID
main=$(e2e_wait_window "$E2E_TITLE")
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
[[ $hints != *"specified location"* ]] || e2e_fail "first start states a position: $hints"
echo "ok: first start states no position"
e2e_expect_eq "$(geometry "$main")" "$(((1280 - 816) / 2)) $(((1200 - 730) / 2)) 816 730" \
    "first start placed by the window manager, at the design size"

# --- Fixed size: move, minimize and close only.
check_actions "$main" "main window" MOVE MINIMIZE CLOSE -- RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT

# Alt + right-drag (openbox's resize) changes nothing. An Alt + left-drag
# (openbox's move; steps of a quarter) after it shows that the window manager has handled both.
# Openbox takes the pointer some time after the press and follows only the
# motions it gets from then on: a move nudges the pointer until the window
# is there, then releases.
followed_pointer() {
    xdotool mousemove_relative -- 1 0 mousemove_relative -- -1 0
    at_geometry "$main" "$1"
}
drag() {
    local button=$1 dx=$2 dy=$3
    read -r x y w h < <(geometry "$main")
    xdotool mousemove --sync $((x + 600)) $((y + 200)) keydown alt mousedown "$button"
    for _ in 1 2 3 4; do
        xdotool mousemove_relative --sync -- $((dx / 4)) $((dy / 4))
    done
    [ "$button" -ne 1 ] ||
        e2e_wait_for "the window to follow the Alt-drag" 10 followed_pointer "$((x + dx)) $((y + dy)) $w $h"
    xdotool mouseup "$button" keyup alt
}
read -r x0 y0 _ _ < <(geometry "$main")
drag 3 80 60
drag 1 -40 -32
e2e_wait_for "the Alt-drag move" 10 at_geometry "$main" "$((x0 - 40)) $((y0 - 32)) 816 730"
echo "ok: Alt + right-drag left the size at 816 x 730"

# Full screen from the window manager is turned back at once.
read -r x y w h < <(geometry "$main")
spy "$main" _NET_WM_STATE "$E2E_TMP/main-state.log"
e2e_wait_for "the state spy" 10 grep -q _NET_WM_STATE "$E2E_TMP/main-state.log"
xdotool key super+F11
# The spy may read the state only once it is turned back: any change will do.
e2e_wait_for "full screen" 10 bash -c "[ \$(wc -l <'$E2E_TMP/main-state.log') -ge 2 ]"
e2e_wait_for "full screen turned back" 10 \
    bash -c "xprop -id $main _NET_WM_STATE | grep -vq FULLSCREEN"
e2e_wait_for "the window back at $x,$y" 10 at_geometry "$main" "$x $y 816 730"
echo "ok: full screen turned back to $x,$y 816 x 730"

# --- Unfolded by the program (double-click on the picture): still fixed.
xdotool mousemove --sync $((x + 700)) $((y + 30 + 60)) click --repeat 2 --delay 80 1
# The window manager may move it up to keep it on the screen.
e2e_wait_for "the unfold" 10 at_size "$main" "816 1111"
read -r x y w h < <(geometry "$main")
check_actions "$main" "unfolded main window" MOVE MINIMIZE CLOSE -- RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT
drag 3 -60 -80
drag 1 32 20
e2e_wait_for "the Alt-drag move" 10 at_geometry "$main" "$((x + 32)) $((y + 20)) 816 1111"
echo "ok: Alt + right-drag left the unfolded size at 816 x 1111"
read -r x y w h < <(geometry "$main")

# --- The parameters window: right click on the picture, "Outils", third
# entry.
open_params() {
    point_at $((x + 600)) $((y + 200))
    xdotool click 3
    e2e_wait_for "the menu" 10 bash -c "[ \$(xdotool search --onlyvisible --pid $first_pid | wc -l) -ge 2 ]"
    xdotool key Down Down Down Down Right
    e2e_wait_for "the submenu" 10 bash -c "[ \$(xdotool search --onlyvisible --pid $first_pid | wc -l) -ge 3 ]"
    xdotool key Down Down Return
    e2e_wait_window "$params_title"
}
# frame_rect WINDOW: "X Y WIDTH HEIGHT" of the window with the window
# manager's frame.
frame_rect() {
    local info extents left right top bottom
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { w = $NF } /^ *Height/ { h = $NF }
        END { print x - l, y - t, w + l + r, h + t + b }' <<<"$info"
}
# centred_over_main WINDOW: its frame's centre lies on the main window's,
# to the pixel that halving rounds.
centred_over_main() {
    local px py pw ph
    read -r px py pw ph < <(frame_rect "$1") || return 1
    local dx=$(((2 * px + pw) - (2 * x + w))) dy=$(((2 * py + ph) - (2 * y + h)))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
params=$(open_params)
e2e_wait_for "the first showing centred over the main window" 10 centred_over_main "$params"
first_showing=$(frame_rect "$params")
transient=$(xprop -id "$params" WM_TRANSIENT_FOR | sed 's/.*# //')
e2e_expect_eq "$((transient))" "$main" "parameters window transient for the main window"
e2e_expect_eq "$(xprop -id "$params" _NET_WM_STATE | grep -c MODAL)" 1 "parameters window modal"
check_actions "$params" "parameters window" MOVE CLOSE -- RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT FULLSCREEN

# Minimized, it comes straight back, and the main window with it.
spy "$params" _NET_WM_STATE "$E2E_TMP/params-state.log"
e2e_wait_for "the state spy" 10 grep -q _NET_WM_STATE "$E2E_TMP/params-state.log"
xdotool windowminimize "$params"
# The spy may read the state only once it is back: any change will do.
e2e_wait_for "the minimize" 10 bash -c "[ \$(wc -l <'$E2E_TMP/params-state.log') -ge 2 ]"
e2e_wait_for "the parameters window back" 10 \
    bash -c "xprop -id $params _NET_WM_STATE | grep -vq HIDDEN"
e2e_wait_for "the parameters window shown" 10 viewable "$params"
e2e_wait_for "the main window shown" 10 viewable "$main"
echo "ok: the parameters window and the main window came back from a minimize"

xdotool windowactivate --sync "$params" key Escape
e2e_wait_for "the parameters window closed" 10 bash -c "! xwininfo -id $params | grep -q IsViewable"

# The second showing lands where the first did.
params=$(open_params)
e2e_wait_for "the second showing centred over the main window" 10 centred_over_main "$params"
e2e_expect_eq "$(frame_rect "$params")" "$first_showing" \
    "parameters window: second showing where the first was"
xdotool windowactivate --sync "$params" key Escape
e2e_wait_for "the parameters window closed" 10 bash -c "! xwininfo -id $params | grep -q IsViewable"

# --- The close stores the geometry as it stands.
xdotool mousemove --sync $((x + w - 23)) $((y + 15)) click 1
e2e_wait_exit "$first_pid" || e2e_fail "vorlex failed on close"
stored=$(sed -n 's/^Form1=//p' "$E2E_TMP/first/vorlex.INI" | tr -d '\r')
e2e_expect_eq "$stored" "$x:$y:816:1111" "stored geometry"

# --- A stored geometry is applied exactly, as the user's place.
e2e_install "$program" "$E2E_TMP/second"
printf '[vorlex]\nForm1=150:90:816:730\n' >"$E2E_TMP/second/vorlex.INI"
e2e_run "$E2E_TMP/second/vorlex"
e2e_wait_for "the window" 20 main_window "$E2E_APP_PID"
main=$(main_window "$E2E_APP_PID")
e2e_wait_for "the stored place" 10 at_geometry "$main" "150 90 816 730"
e2e_expect_eq "$(xprop -id "$main" WM_NORMAL_HINTS | grep -c 'user specified location: 150, 90')" 1 \
    "stored place stated as the user's"
xdotool mousemove --sync $((150 + 816 - 23)) $((90 + 15)) click 1
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "vorlex failed on close"

# --- A stored geometry that is refused, for each reason: the conversion
# error, then the window where the window manager places it, as with none.
for stored in 'gauche:50:816:730' '100 :50:816:730' '100::816:730' '100:50' '100:50:900:7x0'; do
    e2e_install "$program" "$E2E_TMP/refused"
    printf '[vorlex]\nForm1=%s\n' "$stored" >"$E2E_TMP/refused/vorlex.INI"
    e2e_run "$E2E_TMP/refused/vorlex"
    box=$(e2e_wait_window Erreur)
    e2e_key_on "$box" Return
    e2e_wait_for "the window" 20 main_window "$E2E_APP_PID"
    main=$(main_window "$E2E_APP_PID")
    hints=$(xprop -id "$main" WM_NORMAL_HINTS)
    [[ $hints != *"specified location"* ]] || e2e_fail "'$stored' states a position: $hints"
    e2e_wait_for "the window manager's place" 10 at_geometry "$main" \
        "$(((1280 - 816) / 2)) $(((1200 - 730) / 2)) 816 730"
    echo "ok: '$stored' refused, the window placed by the window manager"
    point_at $(((1280 - 816) / 2 + 816 - 23)) $(((1200 - 730) / 2 + 15))
    xdotool click 1
    e2e_wait_exit "$E2E_APP_PID" || e2e_fail "vorlex failed on close"
    rm -rf "$E2E_TMP/refused"
done

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "wm_windows: all checks passed"
