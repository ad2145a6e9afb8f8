# Shared by the start-up benchmarks, sourced after tests/e2e/harness.sh.

# first_paint_run NAME PROGRAM: runs PROGRAM, which prints the time of its
# first paint and ends, once; appends "milliseconds kilobytes" (launch to
# first paint, peak resident memory) to $E2E_TMP/NAME.runs.
first_paint_run() {
    local name=$1 program=$2 out="$E2E_TMP/$1.out" mem="$E2E_TMP/$1.mem" start painted
    start=$(date +%s%6N)
    /usr/bin/time -v -o "$mem" "$program" >"$out" 2>"$E2E_TMP/$name.err" ||
        e2e_fail "$name failed: $(tail -n 5 "$E2E_TMP/$name.err")"
    painted=$(awk '/^first-paint / { print $2 }' "$out")
    [ -n "$painted" ] || e2e_fail "$name printed no first paint"
    echo "$(((painted - start) / 1000)) $(awk -F': ' '/Maximum resident set size/ { print $2 }' "$mem")" \
        >>"$E2E_TMP/$name.runs"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
