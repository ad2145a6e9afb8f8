#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for a while,
# starting from its committed corpus and keeping what it finds new in
# build-fuzz/corpus/<target>. Crashes, timeouts and out-of-memory inputs land
# in build-fuzz/findings/<target>, the whole output in build-fuzz/logs/.
# Usage: tests/fuzz/run.sh [SECONDS per target] [TARGETS at once] [target...]
#        (default: 600 s, 4 at once, every target; one core each)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-600}
parallel=${2:-4}
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ "${#targets[@]}" -gt 0 ] ||
    targets=(ini integer launcherline rawpicture answer bmp ico png jpeg tiff wmf emf
        wmf_records emf_records emfansi)

if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORLEX_FUZZ=ON >/dev/null
cmake --build "$build" -j"$parallel" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# The decoding libraries leak on damaged content; that is harmless in the
# short-lived helper process, which is where they run.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
mkdir -p "$build/logs"

fuzz() {
    local target=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
    mkdir -p "$corpus" "$findings"
    (cd "$findings" && "$build/tests/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -max_total_time="$seconds" -artifact_prefix="$findings/" \
        "$corpus" "$here/corpus/$target") >"$build/logs/$target.log" 2>&1 || true
    echo "== fuzz_$target: $(grep -E '^#[0-9]+: cov' "$build/logs/$target.log" | tail -n 1)"
    echo "   findings: $(find "$findings" -type f | wc -l)"
}

running=0
for target in "${targets[@]}"; do
    fuzz "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
