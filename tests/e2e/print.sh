#!/usr/bin/env bash
# Prints the voucher on a private CUPS scheduler's cups-pdf queue and checks
# the page against the screen, the print log and the saved geometry; then
# that a queue whose default paper is Letter gets a Letter page with the
# voucher at its top-left; that a queue refusing jobs gives the error and the
# program goes on, that a stopped queue holds the job and the program ends;
# that a scheduler stopped (SIGSTOP) after the confirmation gives the error
# within the time bound and the program goes on; then, with no printer at
# all, checks that Ctrl+P shows the error and the program goes on.
# Usage: print.sh PATH_TO_VORLEX
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/cups.sh"
e2e_require_root

vorlex=$1
values='1 40 02 75 123 456 78;DUPONT;Jean;01/02/1940;...;VAXIGRIP;MARTIN;Paul;3 rue des Lilas;75011;PARIS;12/10/2015'

# The scheduler is no child of this shell: stop it before the harness
# cleans up.
trap 'rc=$?; cups_stop || true; set +e; (exit $rc); e2e_cleanup' EXIT

# Double-click on the picture at (X, 60) of the client area, away from
# every field: folds or unfolds. Each at another X, so that no click of one
# pair makes a double-click with the other pair.
toggle_height() {
    xdotool mousemove --sync "$((win_x + $1))" "$((win_y + 30 + 60))" click --repeat 2 --delay 80 1
}

# The lowest rows of the unfolded client area, black until drawn.
unfolded_part() {
    import -window root -crop "816x50+$win_x+$((win_y + 30 + 1031))" +repage "$E2E_TMP/bottom.png"
    convert "$E2E_TMP/bottom.png" -format '%[fx:mean > 0.1 ? 1 : 0]' info: |
        sed 's/^1$/drawn/; s/^0$/black/'
}

E2E_SCREEN=1280x1200 e2e_start_x
e2e_start_wm
cups_start || e2e_fail "no private CUPS scheduler"

# --- Print on the default printer.
prog=$E2E_TMP/run1
e2e_install "$vorlex" "$prog"
e2e_run "$prog/vorlex" "$values"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_eq 816x730 "window opens at the design size" e2e_window_size "$window"
read -r win_x win_y _ start_height < <(e2e_window_geometry "$window")

# Popup menu on the picture: Afficher > "Encadrer les champs" unticked (the
# disabled "PDF" is skipped by the arrow keys).
xdotool mousemove --sync "$((win_x + 700))" "$((win_y + 30 + 60))" click 3
e2e_wait_windows 2
xdotool key Down Down Down Right
e2e_wait_windows 3
xdotool key Return
e2e_wait_windows 1
# The caret at the start of edit_matricule with nothing selected, as the
# print leaves it.
xdotool mousemove --sync "$((win_x + 164))" "$((win_y + 30 + 448))" click 1
toggle_height 700
e2e_wait_eq 816x1111 "double-click unfolds the window" e2e_window_size "$window"
# The window manager may have moved the taller window up onto the screen.
read -r win_x win_y _ _ < <(e2e_window_geometry "$window")
e2e_wait_eq drawn "the unfolded part drawn" unfolded_part
e2e_sync_input
import -window root -crop "816x1081+$win_x+$((win_y + 30))" +repage "$E2E_TMP/screen.png"
toggle_height 720
e2e_wait_eq "816x$start_height" "double-click folds it back" e2e_window_size "$window"

e2e_key_on "$window" ctrl+p
e2e_key_on "$(e2e_wait_window Confirmer)" Return
e2e_wait_exit "$E2E_APP_PID" 30 || e2e_fail "vorlex failed while printing"

pdf=$(cups_wait_pdf 60) || {
    lpstat -h "$CUPS_SERVER" -o >&2 || true
    e2e_fail "no PDF from the queue"
}
e2e_expect_eq "$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')" 1 "exactly one page"
# One picture of the whole client area, at 96 of its pixels per inch.
e2e_expect_eq "$(pdfimages -list "$pdf" | awk 'NR > 2 { print $4 "x" $5 "@" $13 "x" $14 }')" \
    816x1081@96x96 "the page's picture is the client area at screen size"
e2e_expect_eq "$(identify -format '%wx%h' "$E2E_TMP/screen.png")" 816x1081 "screenshot of the client area"

# The page rendered at 96 dpi against the screenshot of the unfolded client
# area, from their top-left corners. The page (A4 or Letter at 96 dpi) is
# narrower than the window: compare what it holds. Renderers smear every
# sharp edge by a pixel or so; the same light blur on both sides absorbs
# that, while a shift or a scale of two pixels would still differ in tens of
# thousands of pixels. The caret may blink away.
page_matches_screen() {
    local pdf=$1 page_w page_h w h differing
    pdftoppm -r 96 -f 1 -singlefile -png "$pdf" "$E2E_TMP/page"
    read -r page_w page_h < <(identify -format '%w %h\n' "$E2E_TMP/page.png")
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
}

page_size() {
    pdfinfo "$1" | awk '/^Page size:/ { print $3 "x" $5 }'
}

e2e_expect_eq "$(page_size "$pdf")" 595x842 "an A4 page on the A4 queue"
page_matches_screen "$pdf"

grep -qxF '[12/10/2015]' "$prog/vorlex.log" || e2e_fail "no log section for the date"
e2e_expect_eq "$(grep -F 'DUPONT Jean (01/02/1940)=' "$prog/vorlex.log")" \
    'DUPONT Jean (01/02/1940)=VAXIGRIP' "log entry"
e2e_expect_eq "$(grep -i '^Form1=' "$prog/vorlex.INI" | cut -d: -f4)" "$start_height" \
    "height saved is the one from before the print"
e2e_expect_eq "$(grep -i '^chk_encadrer=' "$prog/vorlex.INI")" "chk_encadrer=0" \
    "the unticked option is saved"

# A fresh copy of the program in a folder of its own, started with the
# values; its window in $window.
start_run() {
    prog=$E2E_TMP/$1
    e2e_install "$vorlex" "$prog"
    e2e_run "$prog/vorlex" "$values"
    window=$(e2e_wait_window "$E2E_TITLE")
}

# Ctrl+P in the voucher window, OK in the confirmation.
print_voucher() {
    xdotool windowactivate --sync "$1" key ctrl+p
    confirm=$(e2e_wait_window Confirmer)
    xdotool windowactivate --sync "$confirm" key Return
}

jobs_in_queue() {
    lpstat -h "$CUPS_SERVER" -W "$1" -o "$CUPS_QUEUE" | wc -l
}

# --- A queue whose default paper is Letter, the default printer: a Letter
# page, the voucher at its top-left.
letter=vorlex-letter
lpadmin -h "$CUPS_SERVER" -p "$letter" -E -v cups-pdf:/ -P "$(cups__ppd)" -o media=letter 2>/dev/null
lpadmin -h "$CUPS_SERVER" -d "$letter"
rm -f "$CUPS_PDF_OUT"/*.pdf
start_run run-letter
print_voucher "$window"
e2e_wait_exit "$E2E_APP_PID" 30 || e2e_fail "vorlex failed printing on the Letter queue"
pdf=$(CUPS_QUEUE=$letter cups_wait_pdf 60) || e2e_fail "no PDF from the Letter queue"
e2e_expect_eq "$(page_size "$pdf")" 612x792 "a Letter page on the Letter queue"
e2e_expect_eq "$(pdfimages -list "$pdf" | awk 'NR > 2 { print $4 "x" $5 "@" $13 "x" $14 }')" \
    816x1081@96x96 "the Letter page's picture is the client area at screen size"
page_matches_screen "$pdf"
lpadmin -h "$CUPS_SERVER" -d "$CUPS_QUEUE"
lpadmin -h "$CUPS_SERVER" -x "$letter"

# --- A queue refusing jobs: the error, no page, and the program goes on with
# its window as before the print.
cupsreject -h "$CUPS_SERVER" "$CUPS_QUEUE"
rm -f "$CUPS_PDF_OUT"/*.pdf
jobs_before=$(jobs_in_queue all)
start_run run-refused
print_voucher "$window"
error=$(e2e_wait_window Erreur)
grep -q 'server-error-not-accepting-jobs' "$E2E_APP_ERR" || e2e_fail "the refusal does not come from the scheduler"
xdotool windowactivate --sync "$error" key Return
e2e_wait_gone Erreur
e2e_expect_eq "$(kill -0 "$E2E_APP_PID" 2>/dev/null && echo running)" running \
    "vorlex goes on after a refused job"
e2e_expect_eq "$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" | wc -l)" 1 "the window stays open"
e2e_wait_eq "816x$start_height" "the window's height is restored" e2e_window_size "$window"
e2e_expect_eq "$(jobs_in_queue all)" "$jobs_before" "no job in the refusing queue"
e2e_expect_eq "$(ls "$CUPS_PDF_OUT"/*.pdf 2>/dev/null | wc -l)" 0 "no PDF from the refusing queue"
e2e_expect_eq "$(grep -cF 'DUPONT Jean (01/02/1940)=VAXIGRIP' "$prog/vorlex.log")" 1 \
    "the log entry is written before the print"
kill "$E2E_APP_PID"
e2e_wait_exit "$E2E_APP_PID" 20 || true
cupsaccept -h "$CUPS_SERVER" "$CUPS_QUEUE"

# --- A stopped queue takes the job and holds it: the program ends normally.
cupsdisable -h "$CUPS_SERVER" "$CUPS_QUEUE"
start_run run-stopped
print_voucher "$window"
e2e_wait_exit "$E2E_APP_PID" 30 || e2e_fail "vorlex failed printing on a stopped queue"
e2e_expect_eq "$(jobs_in_queue not-completed)" 1 "the stopped queue holds the job"
e2e_expect_eq "$(ls "$CUPS_PDF_OUT"/*.pdf 2>/dev/null | wc -l)" 0 "no PDF while the queue is stopped"
cancel -h "$CUPS_SERVER" -a "$CUPS_QUEUE"
cupsenable -h "$CUPS_SERVER" "$CUPS_QUEUE"

# --- The scheduler stops answering while the confirmation is open (the
# printer is known by then): after OK, the error within the time bound of
# 30 seconds, the window as before the print, the log entry kept.
e2e__window_shown() {
    [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ]
}
rm -f "$CUPS_PDF_OUT"/*.pdf
start_run run-silent
xdotool windowactivate --sync "$window" key ctrl+p
confirm=$(e2e_wait_window Confirmer)
scheduler=$(cat "$CUPS_DIR/cupsd.pid")
kill -STOP "$scheduler"
trap 'rc=$?; kill -CONT "$scheduler" 2>/dev/null || true; cups_stop || true; set +e; (exit $rc); e2e_cleanup' EXIT
xdotool windowactivate --sync "$confirm" key Return
ok_at=$(date +%s%N)
e2e_wait_for "the error of a scheduler that does not answer" 45 e2e__window_shown Erreur
echo "from OK to the error with the scheduler stopped: $((($(date +%s%N) - ok_at) / 1000000)) ms"
grep -q "ne répond pas" "$E2E_APP_ERR" || e2e_fail "the error does not come from the time bound"
e2e_key_on "$(e2e_wait_window Erreur)" Return
e2e_wait_gone Erreur
e2e_expect_eq "$(kill -0 "$E2E_APP_PID" 2>/dev/null && echo running)" running \
    "vorlex goes on after the scheduler stopped answering"
e2e_wait_eq "816x$start_height" "the window's height is restored" e2e_window_size "$window"
e2e_expect_eq "$(grep -cF 'DUPONT Jean (01/02/1940)=VAXIGRIP' "$prog/vorlex.log")" 1 \
    "the log entry is kept"
kill "$E2E_APP_PID"
e2e_wait_exit "$E2E_APP_PID" 20 || true
kill -CONT "$scheduler"
cancel -h "$CUPS_SERVER" -a "$CUPS_QUEUE"

# --- No default printer: the error, no confirmation, and the program goes on.
cups_stop
prog=$E2E_TMP/run2
e2e_install "$vorlex" "$prog"
e2e_run env CUPS_SERVER="$E2E_TMP/no-such-scheduler" "$prog/vorlex" "$values"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_key_on "$window" ctrl+p
error=$(e2e_wait_window Erreur)
e2e_expect_eq "$(xdotool search --onlyvisible --name '^Confirmer$' 2>/dev/null | wc -l)" 0 \
    "no confirmation without a printer"
e2e_key_on "$error" Return
e2e_wait_gone Erreur
# Still running, and still taking input.
e2e_sync_input
e2e_expect_eq "$(kill -0 "$E2E_APP_PID" 2>/dev/null && echo running)" running \
    "vorlex goes on after the printer error"
e2e_expect_eq "$(ls "$prog"/vorlex.log 2>/dev/null | wc -l)" 0 "no log entry without a printer"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
