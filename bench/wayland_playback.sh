#!/usr/bin/env bash
# Plays 200 key presses at their recorded timing into foot and prints how far the gaps
# the terminal received were from the recorded ones, then the same at high speed (see
# bench/PlaybackFigures.h).
# Usage: bench/wayland_playback.sh   (builds the bench and starts its own sway)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_wayland_playback >/dev/null
exec scripts/with-wayland build/bin/bench_wayland_playback
