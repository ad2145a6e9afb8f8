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
# intercept_tls_get_addr=0: the runtime of GCC 12 (and of LLVM up to 16)
# takes a thread-local block of a library loaded late (libjpeg through Qt's
# JPEG plugin, librsvg) that starts 16 bytes past a page boundary for the
# layout of glibc 2.19 to 2.24, reads a start and size from the 16 bytes
# before it, and LeakSanitizer's tracer then crashes at exit scanning that
# range. Where the block lands depends on the environment (TZ, LANG), so a
# machine fails every time or never. The option can go with a runtime that
# no longer makes that guess: `strings` on it finds no "glibc >=2.19
# suspected" (compiler-rt 17 and GCC 14 onwards).
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
cd build-asan
ctest --output-on-failure -j4 --timeout 1200 -LE e2e
