#!/usr/bin/env bash
# Presses a macro's hot key 20 times through a virtual keyboard kept for the whole run and
# prints the time to its first character in foot, beside the same character typed directly
# (see bench/wayland/bench_sway_hot_keys.cpp).
# Usage: bench/sway_hot_keys.sh   (builds the bench and the program, starts its own sway)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_sway_hot_keys >/dev/null
exec scripts/with-wayland build/bin/bench_sway_hot_keys
