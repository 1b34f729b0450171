#!/usr/bin/env bash
# Presses a hot key bound through sway's IPC 20 times with wtype and prints the median
# time to the pressed signal (see bench/wayland/bench_sway_hot_keys.cpp).
# Usage: bench/sway_hot_keys.sh   (builds the bench and starts its own sway)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_sway_hot_keys >/dev/null
exec scripts/with-wayland build/bin/bench_sway_hot_keys
