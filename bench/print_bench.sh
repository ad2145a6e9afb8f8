#!/usr/bin/env bash
# Time from OK in the print confirmation to the end of the process, printing
# on a private CUPS scheduler's cups-pdf queue under Xvfb (target: a median
# of at most 300 ms). Also shows when the PDF file was complete.
# Usage: bench/print_bench.sh [PATH_TO_VORLEX] [RUNS]
# (default: build/app/vorlex, 10 runs; needs root for the scheduler)
here=$(cd "$(dirname "$0")" && pwd)
vorlex=${1:-$here/../build/app/vorlex}
runs=${2:-10}
source "$here/../tests/e2e/harness.sh"
source "$here/../tests/e2e/cups.sh"
[ -x "$vorlex" ] || e2e_fail "no program at $vorlex (build the vorlex target)"
trap 'rc=$?; cups_stop || true; set +e; (exit $rc); e2e_cleanup' EXIT

values='1 40 02 75 123 456 78;DUPONT;Jean;01/02/1940;...;VAXIGRIP;MARTIN;Paul;3 rue des Lilas;75011;PARIS;12/10/2015'
now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

E2E_SCREEN=1280x1200 e2e_start_x
e2e_start_wm
cups_start || e2e_fail "no private CUPS scheduler"

ends=()
pdfs=()
for ((i = 1; i <= runs; i++)); do
    prog=$E2E_TMP/run$i
    e2e_install "$vorlex" "$prog"
    rm -f "$CUPS_PDF_OUT"/*.pdf
    e2e_run "$prog/vorlex" "$values"
    window=$(e2e_wait_window "$E2E_TITLE")
    e2e_key_on "$window" ctrl+p
    e2e_key_on "$(e2e_wait_window Confirmer)" Return
    t0=$(now_ms)
    wait "$E2E_APP_PID" || e2e_fail "vorlex failed in run $i"
    t1=$(now_ms)
    e2e_forget "$E2E_APP_PID"
    cups_wait_pdf 60 >/dev/null || e2e_fail "no PDF in run $i"
    t2=$(now_ms)
    ends+=($((t1 - t0)))
    pdfs+=($((t2 - t0)))
    echo "run $i: process ended after $((t1 - t0)) ms, PDF complete after $((t2 - t0)) ms"
done

echo "median from OK to the end of the process: $(printf '%s\n' "${ends[@]}" | median) ms over $runs runs (target <= 300 ms)"
echo "median from OK to the complete PDF file: $(printf '%s\n' "${pdfs[@]}" | median) ms"
