#!/usr/bin/env bash
# The program started with a twelve-value list (spaces, accents): the
# parameters window opened from the right-click menu lists the values and
# closes with Escape; double-clicks on the picture fold and unfold the
# window.
# Usage: intake_view.sh PATH_TO_VORLEX
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"

program_dir="$E2E_TMP/program"
e2e_install "$1" "$program_dir"
values="1 40 02 75 123 456 78;DUPRÉ;Hélène Zoé;01/02/1940;601;VAXIGRIP;MARTIN;François;3 rue de l'Église;75011;PARIS;12/10/2015"

# The parameters window's centre against the main window's, within two
# pixels: "centred" or the offset.
centre_offset() {
    local px py pw ph mx my mw mh dx dy
    read -r px py pw ph < <(e2e_window_geometry "$params")
    read -r mx my mw mh < <(e2e_window_geometry "$window")
    dx=$(((px + pw / 2) - (mx + mw / 2)))
    dy=$(((py + ph / 2) - (my + mh / 2)))
    if [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then echo centred; else echo "off by $dx,$dy"; fi
}

# The grid: titles, twelve rows of keys and values, so the window is far
# from one flat colour, and the value column holds dark text pixels.
grid_state() {
    local colours dark
    import -window root -crop "${pw}x${ph}+$px+$py" +repage "$E2E_TMP/grid.png"
    colours=$(convert "$E2E_TMP/grid.png" -format %k info:)
    dark=$(convert "$E2E_TMP/grid.png" -crop "170x250+155+25" +repage -threshold 50% \
        -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
    if [ "$colours" -ge 8 ] && [ "$dark" -ge 300 ]; then
        echo drawn
    else
        echo "$colours colours, $dark dark pixels of text in the values"
    fi
}

E2E_SCREEN=1280x1200 e2e_start_x
e2e_run "$program_dir/vorlex" "$values"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_eq 816x730 "main window size" e2e_window_size "$window"
read -r win_x win_y win_w _ < <(e2e_window_geometry "$window")

# Right click on the picture, then "Outils" (Imprimer, Police, Afficher,
# Outils: the greyed "PDF" and the separators are passed over) and its
# third entry, "Voir les paramètres envoyés par Ostrane".
xdotool mousemove --sync $((win_x + 600)) $((win_y + 200)) click 3
e2e_wait_windows 2
xdotool key Down Down Down Down Right
e2e_wait_windows 3
xdotool key Down Down Return
params=$(e2e_wait_window 'Paramètres reçus')
e2e_wait_eq 334x297 "parameters window size" e2e_window_size "$params"
e2e_wait_eq centred "parameters window centred over the main window" centre_offset
read -r px py pw ph < <(e2e_window_geometry "$params")

e2e_wait_eq drawn "the grid drawn" grid_state
[ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_TMP/grid.png" "$E2E_SCREENSHOTS/intake_grid.png"

e2e_wait_focus "$params"
xdotool key Escape
e2e_wait_gone 'Paramètres reçus'
echo "ok: Escape closes the parameters window"
e2e_sync_input
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "vorlex ended with the parameters window"

# Double-clicks on the picture at (X, 60) of the client area, away from
# every field. Each at another X: a synchronous move to where the pointer
# already is would wait for a motion that never comes.
toggle_height() {
    xdotool mousemove --sync $((win_x + $1)) $((win_y + 30 + 60)) click --repeat 2 --delay 80 1
}
toggle_height 700
e2e_wait_eq 816x1111 "double-click unfolds the window" e2e_window_size "$window"
toggle_height 720
e2e_wait_eq 816x730 "second double-click folds it" e2e_window_size "$window"

# The close button is the rightmost of the caption row.
xdotool mousemove --sync $((win_x + win_w - 23)) $((win_y + 15)) click 1
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "vorlex failed on close"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "intake_view: all checks passed"
