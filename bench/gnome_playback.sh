#!/usr/bin/env bash
# Plays 200 key presses at their recorded timing into weston-terminal on a headless GNOME
# Shell and prints how far the gaps the terminal received were from the recorded ones,
# then the same at high speed (see bench/PlaybackFigures.h).
# Usage: bench/gnome_playback.sh   (builds the bench and starts its own GNOME Shell)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_gnome_playback >/dev/null
exec scripts/with-gnome build/bin/bench_gnome_playback
