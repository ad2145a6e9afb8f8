#!/usr/bin/env bash
# The program under X with a stored layout: it opens at its stored place and
# size, a Ctrl-drag moves a field, the caption's close button stores the new
# place, and the factory reset from the menu deletes the settings file and
# ends the program.
# Usage: vorlex_layout.sh PATH_TO_VORLEX
source "$(dirname "$0")/harness.sh"

# The settings file lies beside the program's real path: run a copy.
program_dir="$E2E_TMP/program"
e2e_install "$1" "$program_dir"
ini="$program_dir/vorlex.INI"
cat >"$ini" <<'EOF'
[vorlex]
Form1=120:80:816:730
[edit_matricule]
TOP=437
LEFT=162
WIDTH=303
EOF

# pixel X Y: the colour of a screen pixel, e.g. "#000000"
pixel() { convert "$E2E_TMP/screen.png" -crop "1x1+$1+$2" -depth 8 txt:- | awk 'NR == 2 { print $3 }'; }
# On a screenshot the window covers exactly its rectangle of the black root
# window: "drawn" once none of its corners is black any more.
window_corners() {
    local corner
    e2e_screenshot "$E2E_TMP/screen.png"
    for corner in "120 80" "935 80" "120 809" "935 809"; do
        # shellcheck disable=SC2086
        [ "$(pixel $corner)" != "#000000" ] || { echo "black at $corner"; return; }
    done
    echo drawn
}

e2e_start_x
e2e_run "$program_dir/vorlex"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_eq "120 80 816 730" "window at its stored place and size" e2e_window_geometry "$window"
read -r X Y WIDTH _ < <(e2e_window_geometry "$window")

e2e_wait_eq drawn "window drawn at its corners" window_corners
[ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_TMP/screen.png" "$E2E_SCREENSHOTS/vorlex_layout.png"
for outside in "119 80" "936 80" "120 79" "120 810"; do
    # shellcheck disable=SC2086
    e2e_expect_eq "$(pixel $outside)" "#000000" "nothing of the window at $outside"
done

# Ctrl-drag edit_matricule (client 162, 437; the caption row is 30 high) by
# (+40, -30), grabbing it well inside its border. The program reads the
# pointer when it takes the press and after each move: wait until it has.
dx=40
dy=-30
xdotool mousemove --sync $((X + 162 + 60)) $((Y + 30 + 437 + 11))
xdotool keydown ctrl mousedown 1
e2e_sync_input
for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- $((dx / 5)) $((dy / 5))
done
e2e_sync_input
xdotool mouseup 1 keyup ctrl
e2e_sync_input

# The close button is the rightmost of the caption row.
xdotool mousemove --sync $((X + WIDTH - 23)) $((Y + 15)) click 1
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "the program failed on close"
e2e_expect_eq "$(e2e_ini_value "$ini" edit_matricule LEFT)" "$((162 + dx))" "stored LEFT moved by the drag"
e2e_expect_eq "$(e2e_ini_value "$ini" edit_matricule TOP)" "$((437 + dy))" "stored TOP moved by the drag"
e2e_expect_eq "$(e2e_ini_value "$ini" vorlex Form1)" "120:80:816:730" "stored geometry"

# Factory reset: right click on the picture, "Outils", "Paramétrage d'usine".
e2e_run "$program_dir/vorlex"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_eq "120 80 816 730" "window at its stored place again" e2e_window_geometry "$window"
xdotool mousemove --sync $((X + 600)) $((Y + 200)) click 3
e2e_wait_windows 2
# Imprimer, Police, Afficher, Outils (separators and the greyed "PDF" are
# passed over), then into "Outils" down to its sixth entry.
xdotool key Down Down Down Down Right
e2e_wait_windows 3
xdotool key Down Down Down Down Down
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    e2e_sync_input
    e2e_screenshot "$E2E_SCREENSHOTS/vorlex_factory_menu.png"
fi
xdotool key Return
# The plain message box carries the program's name; OK ends the program.
box=$(e2e_wait_window vorlex)
e2e_wait_focus "$box"
[ -z "${E2E_SCREENSHOTS:-}" ] || e2e_screenshot "$E2E_SCREENSHOTS/vorlex_factory_message.png"
xdotool key Return
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "the program failed on the factory reset"
[ ! -e "$ini" ] || e2e_fail "the settings file is still there"
echo "ok: settings file deleted and program ended"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "vorlex_layout: all checks passed"
