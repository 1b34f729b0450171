#!/usr/bin/env bash
# Types the same 5,000 characters with the KDE keyboard on KWin and with wtype on sway,
# the common yardstick, and prints characters per second and the characters lost or
# changed (see bench/kde/bench_kde_typing.cpp).
# Usage: bench/kde_typing.sh   (builds the bench and starts its own KWin and sway)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_kde_typing >/dev/null
scripts/with-kwin scripts/as-kwin-user build/bin/bench_kde_typing
scripts/with-wayland build/bin/bench_kde_typing | tail -n1
