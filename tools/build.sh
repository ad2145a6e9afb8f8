#!/usr/bin/env bash
# Configures and builds into build/. Warnings are errors when VORLEX_WERROR
# is ON (as .ci/run sets it) or CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${VORLEX_WERROR:-OFF}
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLEX_WERROR="$werror"
cmake --build build -j"$(nproc)"
