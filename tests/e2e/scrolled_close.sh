#!/usr/bin/env bash
# Closing the main window while the picture is scrolled stores every field
# where it sits on the picture, so the next start shows the same layout.
# Usage: scrolled_close.sh PATH_TO_VORLEX
source "$(dirname "$0")/harness.sh"

# The settings file lies beside the program's real path: run a copy.
program_dir="$E2E_TMP/program"
e2e_install "$1" "$program_dir"
ini="$program_dir/vorlex.INI"
cat >"$ini" <<'EOF_INI'
[vorlex]
Form1=100:60:816:730
[edit_patient]
TOP=500
LEFT=226
WIDTH=415
EOF_INI

# The md5 of the window's client area as the screen shows it.
client_md5() {
    import -window root -crop "816x700+$X+$((Y + 30))" +repage rgb:- | md5sum | cut -d' ' -f1
}

e2e_start_x
e2e_run "$program_dir/vorlex"
window=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_for "the window at its stored place" 10 \
    bash -c "xdotool getwindowgeometry '$window' | grep -q 'Position: 100,60'"
read -r X Y WIDTH _ <<<"$(e2e_window_geometry "$window")"
unscrolled=$(client_md5)

# Three wheel steps down over the picture, away from every field.
xdotool mousemove --sync $((X + 700)) $((Y + 30 + 200))
xdotool click --repeat 3 --delay 50 5
export X Y
export -f client_md5
e2e_wait_for "the picture scrolled" 10 bash -c "[ \"\$(client_md5)\" != '$unscrolled' ]"

# The close button is the rightmost of the caption row.
xdotool mousemove --sync $((X + WIDTH - 23)) $((Y + 15))
xdotool click 1
e2e_wait_exit "$E2E_APP_PID" || e2e_fail "the program failed on close"
e2e_expect_eq "$(e2e_ini_value "$ini" edit_patient TOP)" "500" "stored TOP of a moved field"
e2e_expect_eq "$(e2e_ini_value "$ini" edit_matricule TOP)" "437" "stored TOP of a field at its design place"
e2e_expect_eq "$(e2e_ini_value "$ini" Edit_DATE2 TOP)" "1002" "stored TOP of the lowest field"
e2e_expect_eq "$(e2e_ini_value "$ini" edit_med2 LEFT)" "184" "stored LEFT"

[ "$E2E_FAILURES" -eq 0 ] || e2e_fail "$E2E_FAILURES check(s) failed"
echo "scrolled_close: all checks passed"
