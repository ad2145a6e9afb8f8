#!/usr/bin/env bash
# Prints the voucher on a private CUPS scheduler's cups-pdf queue and checks
# the page against the screen, the print log and the saved geometry; then,
# with no printer at all, checks that Ctrl+P shows the error and the program
# goes on.
# Usage: print.sh PATH_TO_VORLEX
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/cups.sh"

vorlex=$1
title='Tesmaru 2015 \*\*\*\{:-'
values='1 40 02 75 123 456 78;DUPONT;Jean;01/02/1940;...;VAXIGRIP;MARTIN;Paul;3 rue des Lilas;75011;PARIS;12/10/2015'

# The scheduler is no child of this shell: stop it before the harness
# cleans up.
trap 'rc=$?; cups_stop || true; set +e; (exit $rc); e2e_cleanup' EXIT

# The program keeps its settings and its log beside its own file.
install_vorlex() {
    mkdir -p "$1"
    cp "$vorlex" "$1/vorlex"
}

# Double-click on the picture, away from every field: folds or unfolds.
toggle_height() {
    # No --sync: it waits forever when the pointer is already there.
    xdotool mousemove "$((win_x + 700))" "$((win_y + 30 + 60))" sleep 0.2 click --repeat 2 --delay 80 1
    sleep 0.5
}

window_height() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$HEIGHT"
}

E2E_SCREEN=1280x1200 e2e_start_x
e2e_start_wm
cups_start || e2e_fail "no private CUPS scheduler"

# --- Print on the default printer.
prog=$E2E_TMP/run1
install_vorlex "$prog"
e2e_run "$prog/vorlex" "$values"
window=$(e2e_wait_window "$title")
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X
win_y=$Y
start_height=$HEIGHT
e2e_expect_eq "$start_height" 730 "window opens at the design height"

# Popup menu on the picture: Afficher > "Encadrer les champs" unticked (the
# disabled "PDF" is skipped by the arrow keys).
xdotool mousemove "$((win_x + 700))" "$((win_y + 30 + 60))" sleep 0.2 click 3 sleep 0.5 \
    key Down Down Down Right sleep 0.3 key Return
sleep 0.3
# The caret at the start of edit_matricule with nothing selected, as the
# print leaves it.
xdotool mousemove "$((win_x + 164))" "$((win_y + 30 + 448))" sleep 0.2 click 1
toggle_height
e2e_expect_eq "$(window_height "$window")" 1111 "double-click unfolds the window"
sleep 0.5
# The window manager may have moved the taller window up onto the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X
win_y=$Y
import -window root -crop "816x1081+$win_x+$((win_y + 30))" +repage "$E2E_TMP/screen.png"
toggle_height
e2e_expect_eq "$(window_height "$window")" "$start_height" "double-click folds it back"

xdotool windowactivate --sync "$window" key ctrl+p
confirm=$(e2e_wait_window Confirmer)
xdotool windowactivate --sync "$confirm" key Return
e2e_wait_exit "$E2E_APP_PID" 30 || e2e_fail "vorlex failed while printing"

pdf=$(cups_wait_pdf 60) || {
    lpstat -h "$CUPS_SERVER" -o >&2 || true
    e2e_fail "no PDF from the queue"
}
e2e_expect_eq "$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')" 1 "exactly one page"
# One picture of the whole client area, at 96 of its pixels per inch.
e2e_expect_eq "$(pdfimages -list "$pdf" | awk 'NR > 2 { print $4 "x" $5 "@" $13 "x" $14 }')" \
    816x1081@96x96 "the page's picture is the client area at screen size"
pdftoppm -r 96 -f 1 -singlefile -png "$pdf" "$E2E_TMP/page"
read -r page_w page_h < <(identify -format '%w %h\n' "$E2E_TMP/page.png")
e2e_expect_eq "$(identify -format '%wx%h' "$E2E_TMP/screen.png")" 816x1081 "screenshot of the client area"
# The page (A4 at 96 dpi) is narrower than the window: compare what it holds.
# Renderers smear every sharp edge by a pixel or so; the same light blur on
# both sides absorbs that, while a shift or a scale of two pixels would still
# differ in tens of thousands of pixels. The caret may blink away.
w=$((page_w < 816 ? page_w : 816))
h=$((page_h < 1081 ? page_h : 1081))
convert "$E2E_TMP/screen.png" -crop "${w}x${h}+0+0" +repage -blur 0x1.5 "$E2E_TMP/screen-part.png"
convert "$E2E_TMP/page.png" -crop "${w}x${h}+0+0" +repage -blur 0x1.5 "$E2E_TMP/page-part.png"
differing=$(compare -metric AE -fuzz 10% "$E2E_TMP/screen-part.png" "$E2E_TMP/page-part.png" \
    null: 2>&1 || true)
echo "pixels differing beyond 10%: $differing of $((w * h))"
if [ "${differing%.*}" -gt $((w * h / 1000)) ]; then
    [ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_TMP/screen.png" "$E2E_TMP/page.png" "$E2E_SCREENSHOTS/"
    e2e_fail "the page differs from the screen in $differing pixels"
fi

grep -qxF '[12/10/2015]' "$prog/vorlex.log" || e2e_fail "no log section for the date"
e2e_expect_eq "$(grep -F 'DUPONT Jean (01/02/1940)=' "$prog/vorlex.log")" \
    'DUPONT Jean (01/02/1940)=VAXIGRIP' "log entry"
e2e_expect_eq "$(grep -i '^Form1=' "$prog/vorlex.INI" | cut -d: -f4)" "$start_height" \
    "height saved is the one from before the print"
e2e_expect_eq "$(grep -i '^chk_encadrer=' "$prog/vorlex.INI")" "chk_encadrer=0" \
    "the unticked option is saved"

# --- No default printer: the error, no confirmation, and the program goes on.
cups_stop
prog=$E2E_TMP/run2
install_vorlex "$prog"
e2e_run env CUPS_SERVER="$E2E_TMP/no-such-scheduler" "$prog/vorlex" "$values"
window=$(e2e_wait_window "$title")
xdotool windowactivate --sync "$window" key ctrl+p
error=$(e2e_wait_window Erreur)
e2e_expect_eq "$(xdotool search --onlyvisible --name '^Confirmer$' 2>/dev/null | wc -l)" 0 \
    "no confirmation without a printer"
xdotool windowactivate --sync "$error" key Return
sleep 0.5
e2e_expect_eq "$(kill -0 "$E2E_APP_PID" 2>/dev/null && echo running)" running \
    "vorlex goes on after the printer error"
e2e_expect_eq "$(ls "$prog"/vorlex.log 2>/dev/null | wc -l)" 0 "no log entry without a printer"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
