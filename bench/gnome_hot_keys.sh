#!/usr/bin/env bash
# Hot key to first character on GNOME (see bench/wayland/bench_gnome_hot_keys.cpp).
# Usage: bench/gnome_hot_keys.sh   (builds the bench and starts its own GNOME Shell)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_gnome_hot_keys >/dev/null
exec scripts/with-gnome build/bin/bench_gnome_hot_keys
