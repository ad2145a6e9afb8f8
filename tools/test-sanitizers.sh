#!/usr/bin/env bash
# Builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test but the end-to-end ones (unit and widget tests, corpus
# replays). The first report ends its test with a failure. Warnings are
# errors as in tools/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
werror=${VORLEX_WERROR:-OFF}
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLEX_WERROR="$werror" \
    -DVORLEX_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
# Leaks are reported too: the tests free what they make, and Qt leaves
# nothing behind at exit on the offscreen platform; the suppressions name
# system libraries' own leaks.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
cd build-asan
ctest --output-on-failure -j4 --timeout 1200 -LE e2e
