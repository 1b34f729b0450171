#!/usr/bin/env bash
# Prints the processor time of the window triggers on KDE Plasma while nothing happens
# (see bench/wayland/bench_wayland_idle.cpp): 50 weston-terminals in a headless KWin, 25
# of them with trigger titles. RECORDS, DURATION and SETTLE as there.
# Usage: bench/kde_idle_cost.sh   (starts its own KWin through scripts/with-kwin)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=$PWD/build/bin/bench_wayland_idle
[[ -x "$bench" ]] || { echo "build/bin/bench_wayland_idle is missing: build it first" >&2; exit 1; }
if [[ -z "${IDLE_COST_ON_KWIN:-}" ]]; then
    IDLE_COST_ON_KWIN=1 QUILLET_KWIN_TRUST="$bench" exec scripts/with-kwin \
        scripts/as-kwin-user "$0" "$@"
fi

source bench/weston_idle_windows.sh

"$bench"
