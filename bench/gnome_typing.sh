#!/usr/bin/env bash
# Types into weston-terminal on a headless GNOME Shell with the GNOME keyboard (see
# bench/wayland/bench_gnome_typing.cpp), then runs the sway typing bench for wtype's
# figures, the common yardstick.
# Usage: bench/gnome_typing.sh   (builds the benches and starts its own sessions)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_gnome_typing bench_wayland_typing >/dev/null
echo "== GNOME (mutter remote desktop)"
scripts/with-gnome build/bin/bench_gnome_typing
echo "== sway (the wtype lines are the yardstick)"
scripts/with-wayland build/bin/bench_wayland_typing
