#!/usr/bin/env bash
# Start-up of vorlex with a stored picture, against another build of it
# (e.g. an older commit built into /tmp/base-build), under Xvfb: alternates N
# runs of each build with the voucher picture as a PNG (783 x 1108, the
# default image.png beside the program) and as a Windows metafile of that
# size (stored in the settings); prints the median time from launch to first
# paint and the median peak resident memory side by side, and the ratios
# (target: at most 1.1). Each build runs with the picture helper it was built
# with beside it.
# Usage: bench/startup_picture.sh BUILD_DIR OTHER_BUILD_DIR [N]   (default N: 15)
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build folder}
other=${2:?other build folder}
runs=${3:-15}
# shellcheck source=tests/e2e/harness.sh
source "$here/../tests/e2e/harness.sh"
[ -x /usr/bin/time ] || e2e_fail "/usr/bin/time is missing (Debian package time)"
[ -x "$build/bench/picture_samples" ] || e2e_fail "no program at $build/bench/picture_samples"
mkdir -p "$E2E_TMP/samples"
"$build/bench/picture_samples" "$E2E_TMP/samples" || e2e_fail "cannot write the sample pictures"

# install NAME BUILD: the program and its helpers in a folder of their own.
install() {
    local folder=$E2E_TMP/$1 helper
    mkdir -p "$folder"
    [ -x "$2/bench/vorlex_first_paint" ] || e2e_fail "no program at $2/bench/vorlex_first_paint"
    cp "$2/bench/vorlex_first_paint" "$folder/vorlex"
    for helper in "$2"/app/vorlex-*; do
        [ -x "$helper" ] && cp "$helper" "$folder/"
    done
}

# shellcheck source=bench/first_paint.sh
source "$here/first_paint.sh"

# run NAME KIND: one start of build NAME with the picture of KIND stored;
# appends to $E2E_TMP/NAME-KIND.runs.
run() {
    local folder=$E2E_TMP/$1
    rm -f "$folder/vorlex.INI" "$folder/image.png"
    if [ "$2" = png ]; then
        cp "$E2E_TMP/samples/voucher.png" "$folder/image.png"
    else
        printf '[OPTIONS]\nIMAGE=%s\n' "$E2E_TMP/samples/voucher.wmf" >"$folder/vorlex.INI"
    fi
    first_paint_run "$1-$2" "$folder/vorlex"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

install this "$build"
install other "$other"
e2e_start_x
for kind in png wmf; do
    run this "$kind"
    run other "$kind"
    rm -f "$E2E_TMP"/*-"$kind".runs
    for ((i = 0; i < runs; i++)); do
        run this "$kind"
        run other "$kind"
    done
done

echo "runs: $runs each, alternated, under Xvfb; this: $build, other: $other"
for kind in png wmf; do
    this_ms=$(cut -d' ' -f1 "$E2E_TMP/this-$kind.runs" | median)
    other_ms=$(cut -d' ' -f1 "$E2E_TMP/other-$kind.runs" | median)
    this_kb=$(cut -d' ' -f2 "$E2E_TMP/this-$kind.runs" | median)
    other_kb=$(cut -d' ' -f2 "$E2E_TMP/other-$kind.runs" | median)
    echo "$kind: first paint ${this_ms} ms against ${other_ms} ms, ratio $(ratio "$this_ms" "$other_ms") (target <= 1.1);" \
        "peak memory ${this_kb} kB against ${other_kb} kB"
done
