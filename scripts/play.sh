#!/usr/bin/env bash
# Installs what the build needs, builds the game and starts it in this terminal.
# Extra arguments go to the program (see README: --data, --seed, --clock, --scene, --sdk, --script).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default -DPLUMVALE_BUILD_TESTS=OFF -DPLUMVALE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default -j "$(nproc)" --target plumvale
exec ./build/default/app/plumvale "$@"
