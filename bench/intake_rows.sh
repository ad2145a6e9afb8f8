#!/usr/bin/env bash
# Cost of a long command line: launch to first paint of vorlex under Xvfb
# with twelve values and with 10 000 values (every one listed in the
# parameters window before the main window shows). Prints the medians of N
# runs and the extra time the long list costs.
# Usage: bench/intake_rows.sh [BUILD_DIR] [N]   (default: build, 7)
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-7}
# shellcheck source=tests/e2e/harness.sh
source "$here/../tests/e2e/harness.sh"
[ -x "$build/bench/vorlex_first_paint" ] || e2e_fail "no program at $build/bench/vorlex_first_paint"

mkdir -p "$E2E_TMP/vorlex"
cp "$build/bench/vorlex_first_paint" "$E2E_TMP/vorlex/vorlex"
short="1 40 02 75 123 456 78;DUPONT;Jean;01/02/1940;601;VAXIGRIP;MARTIN;Paul;3 rue des Lilas;75011;PARIS;12/10/2015"
long=$(seq -f 'v%g' 0 9999 | paste -sd ';')

# run NAME ARGUMENT: appends the milliseconds to first paint to NAME.runs
run() {
    local name=$1 out="$E2E_TMP/$1.out" start painted
    rm -f "$E2E_TMP/vorlex/vorlex.INI"
    start=$(date +%s%6N)
    "$E2E_TMP/vorlex/vorlex" "$2" >"$out" 2>"$E2E_TMP/$name.err" ||
        e2e_fail "$name failed: $(tail -n 5 "$E2E_TMP/$name.err")"
    painted=$(awk '/^first-paint / { print $2 }' "$out")
    [ -n "$painted" ] || e2e_fail "$name printed no first paint"
    echo "$(((painted - start) / 1000))" >>"$E2E_TMP/$name.runs"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

e2e_start_x
run warmup "$short"
for ((i = 0; i < runs; i++)); do
    run twelve "$short"
    run tenthousand "$long"
done
twelve_ms=$(median <"$E2E_TMP/twelve.runs")
long_ms=$(median <"$E2E_TMP/tenthousand.runs")
echo "runs: $runs each, alternated, under Xvfb"
echo "launch to first paint (median): 12 values ${twelve_ms} ms, 10000 values ${long_ms} ms, extra $(awk -v a="$long_ms" -v b="$twelve_ms" 'BEGIN { print a - b }') ms"
