#!/usr/bin/env bash
# The program started with a twelve-value list (spaces, accents): the
# parameters window opened from the right-click menu lists the values and
# closes with Escape; double-clicks on the picture fold and unfold the
# window.
# Usage: intake_view.sh PATH_TO_VORLEX
# shellcheck source=tests/e2e/harness.sh
source "$(dirname "$0")/harness.sh"

program_dir="$E2E_TMP/program"
mkdir -p "$program_dir"
cp "$1" "$program_dir/vorlex"
title='Tesmaru 2015 \*\*\*\{:-'
values="1 40 02 75 123 456 78;DUPRÉ;Hélène Zoé;01/02/1940;601;VAXIGRIP;MARTIN;François;3 rue de l'Église;75011;PARIS;12/10/2015"

geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

E2E_SCREEN=1280x1200 e2e_start_x
e2e_run "$program_dir/vorlex" "$values"
window=$(e2e_wait_window "$title")
sleep 0.5
read -r win_x win_y win_w win_h < <(geometry "$window")
e2e_expect_eq "$win_w x $win_h" "816 x 730" "main window size"

# Right click on the picture, then "Outils" (Imprimer, Police, Afficher,
# Outils: the greyed "PDF" and the separators are passed over) and its
# third entry, "Voir les paramètres envoyés par Ostrane".
xdotool mousemove --sync $((win_x + 600)) $((win_y + 200))
sleep 0.2
xdotool click 3
sleep 0.5
xdotool key Down Down Down Down Right
sleep 0.3
xdotool key Down Down Return
params=$(e2e_wait_window 'Paramètres reçus')
sleep 0.5
read -r px py pw ph < <(geometry "$params")
e2e_expect_eq "$pw x $ph" "334 x 297" "parameters window size"
centre_dx=$(((px + pw / 2) - (win_x + win_w / 2)))
centre_dy=$(((py + ph / 2) - (win_y + win_h / 2)))
[ "${centre_dx#-}" -le 2 ] && [ "${centre_dy#-}" -le 2 ] ||
    e2e_fail "parameters window not centred over the main window ($centre_dx, $centre_dy)"
echo "ok: parameters window centred over the main window"

# The grid: titles, twelve rows of keys and values, so the window is far
# from one flat colour, and the value column holds dark text pixels.
import -window root -crop "${pw}x${ph}+$px+$py" +repage "$E2E_TMP/grid.png"
[ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_TMP/grid.png" "$E2E_SCREENSHOTS/intake_grid.png"
colours=$(convert "$E2E_TMP/grid.png" -format %k info:)
[ "$colours" -ge 8 ] || e2e_fail "the grid looks blank ($colours colours)"
dark=$(convert "$E2E_TMP/grid.png" -crop "170x250+155+25" +repage -threshold 50% \
    -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$dark" -ge 300 ] || e2e_fail "no text in the value column ($dark dark pixels)"
echo "ok: grid drawn ($colours colours, $dark dark pixels of text in the values)"

xdotool key Escape
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Paramètres reçus$' 2>/dev/null || true)" ] ||
    e2e_fail "Escape did not close the parameters window"
echo "ok: Escape closes the parameters window"
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "vorlex ended with the parameters window"

# Double-clicks on the picture at (X, 60) of the client area, away from
# every field. Each at another X: a synchronous move to where the pointer
# already is would wait for a motion that never comes.
toggle_height() {
    xdotool mousemove --sync $((win_x + $1)) $((win_y + 30 + 60)) click --repeat 2 --delay 80 1
    sleep 0.5
}
toggle_height 700
read -r _ _ _ h < <(geometry "$window")
e2e_expect_eq "$h" 1111 "double-click unfolds the window"
toggle_height 720
read -r _ _ _ h < <(geometry "$window")
e2e_expect_eq "$h" 730 "second double-click folds it"

# The close button is the rightmost of the caption row.
xdotool mousemove --sync $((win_x + win_w - 23)) $((win_y + 15)) click 1
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "vorlex failed on close"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "intake_view: all checks passed"
