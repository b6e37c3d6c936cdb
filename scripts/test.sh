#!/usr/bin/env bash
# Installs what the build needs, builds and runs the whole test suite.
#   scripts/test.sh          optimised build (preset "default")
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build (preset "asan")
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
[ "${1:-}" = "--asan" ] && preset=asan
bash scripts/setup.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
extra=()
[ "$preset" = default ] && extra+=(-DPLUMVALE_BUILD_BENCH=ON)
cmake --preset "$preset" -DPLUMVALE_WERROR="$werror" -DPLUMVALE_BUILD_TESTS=ON "${extra[@]}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Leaks count as faults: LeakSanitizer checks every test program and host script at exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset "$preset" -j "$(nproc)"
