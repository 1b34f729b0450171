#!/usr/bin/env bash
# Presses a hot key registered with KDE's global shortcut service 20 times through KWin
# and prints the median times to the pressed signal and to the macro's first character
# (see bench/kde/bench_kde_hot_keys.cpp).
# Usage: bench/kde_hot_keys.sh   (builds the bench and starts its own KWin)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_kde_hot_keys >/dev/null
exec scripts/with-kwin scripts/as-kwin-user build/bin/bench_kde_hot_keys
