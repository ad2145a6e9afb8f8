#!/usr/bin/env bash
# Start-up time and memory of vorlex against a bare Qt window, under Xvfb:
# alternates N runs of each; every run prints the time of its first paint
# and ends. Prints the median time from launch to first paint, the median
# peak resident memory, and the ratios of vorlex to the bare window
# (target: at most 1.3).
# Usage: bench/startup.sh [BUILD_DIR] [N]   (default: build, 15)
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-15}
# shellcheck source=tests/e2e/harness.sh
source "$here/../tests/e2e/harness.sh"
[ -x "$build/bench/vorlex_first_paint" ] || e2e_fail "no program at $build/bench/vorlex_first_paint"
[ -x "$build/bench/bare_window" ] || e2e_fail "no program at $build/bench/bare_window"
[ -x /usr/bin/time ] || e2e_fail "/usr/bin/time is missing (Debian package time)"

# The program runs from a folder of its own, without settings: a first start.
mkdir -p "$E2E_TMP/vorlex"
cp "$build/bench/vorlex_first_paint" "$E2E_TMP/vorlex/vorlex"

# shellcheck source=bench/first_paint.sh
source "$here/first_paint.sh"

# run NAME PROGRAM: a first start, without settings.
run() {
    rm -f "$E2E_TMP/vorlex/vorlex.INI"
    first_paint_run "$1" "$2"
}

e2e_start_x
# One warm-up run each, so that both find the libraries in the page cache.
run warmup-vorlex "$E2E_TMP/vorlex/vorlex"
run warmup-bare "$build/bench/bare_window"
for ((i = 0; i < runs; i++)); do
    run vorlex "$E2E_TMP/vorlex/vorlex"
    run bare "$build/bench/bare_window"
done

vorlex_ms=$(cut -d' ' -f1 "$E2E_TMP/vorlex.runs" | median)
bare_ms=$(cut -d' ' -f1 "$E2E_TMP/bare.runs" | median)
vorlex_kb=$(cut -d' ' -f2 "$E2E_TMP/vorlex.runs" | median)
bare_kb=$(cut -d' ' -f2 "$E2E_TMP/bare.runs" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "runs: $runs each, alternated, under Xvfb"
echo "launch to first paint (median): vorlex ${vorlex_ms} ms, bare window ${bare_ms} ms, ratio $(ratio "$vorlex_ms" "$bare_ms") (target <= 1.3)"
echo "peak resident memory (median): vorlex ${vorlex_kb} kB, bare window ${bare_kb} kB, ratio $(ratio "$vorlex_kb" "$bare_kb") (target <= 1.3)"
