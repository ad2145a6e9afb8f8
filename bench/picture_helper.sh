#!/usr/bin/env bash
# Decoding time of the picture helper, against another build of it (e.g. an
# older commit built into /tmp/base-build): alternates N runs of each
# build's vorlex-picture on every picture file given (format from the
# extension: bmp, ico, png, jpg/jpeg, tif/tiff, wmf, emf), the whole run from
# start to exit, and prints the median in milliseconds per file and build,
# their ratio, and the sums of the medians.
# Usage: bench/picture_helper.sh BUILD_DIR OTHER_BUILD_DIR N FILE...
set -euo pipefail
build=${1:?build folder}
other=${2:?other build folder}
runs=${3:?number of runs}
shift 3
[ "$#" -gt 0 ] || { echo "no picture file given" >&2; exit 2; }
for helper in "$build/app/vorlex-picture" "$other/app/vorlex-picture"; do
    [ -x "$helper" ] || { echo "no helper at $helper" >&2; exit 2; }
done

# micros HELPER FORMAT FILE: one run's wall time, in microseconds.
micros() {
    local start=$EPOCHREALTIME
    "$1" "$2" 20000 40000000 <"$3" >/dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    echo $((10#${end/./} - 10#${start/./}))
}

# The median of the numbers on standard input, in milliseconds.
median() {
    sort -g | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

printf '%-24s %10s %10s %7s\n' file "this (ms)" "other (ms)" ratio
sum_this=0
sum_other=0
for file in "$@"; do
    name=$(basename "$file")
    format=$(echo "${name##*.}" | tr 'A-Z' 'a-z')
    case $format in jpg) format=jpeg ;; tif) format=tiff ;; esac
    this_times=()
    other_times=()
    for ((i = 0; i < runs; ++i)); do
        this_times+=("$(micros "$build/app/vorlex-picture" "$format" "$file")")
        other_times+=("$(micros "$other/app/vorlex-picture" "$format" "$file")")
    done
    this=$(printf '%s\n' "${this_times[@]}" | median)
    that=$(printf '%s\n' "${other_times[@]}" | median)
    awk -v n="$name" -v a="$this" -v b="$that" 'BEGIN { printf "%-24s %10.1f %10.1f %7.2f\n", n, a, b, a / b }'
    sum_this=$(awk -v s="$sum_this" -v a="$this" 'BEGIN { print s + a }')
    sum_other=$(awk -v s="$sum_other" -v b="$that" 'BEGIN { print s + b }')
done
awk -v a="$sum_this" -v b="$sum_other" \
    'BEGIN { printf "%-24s %10.1f %10.1f %7.2f\n", "sum of medians", a, b, a / b }'
