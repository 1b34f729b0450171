#!/usr/bin/env bash
# Prints the processor time of the window triggers on GNOME while nothing happens (see
# bench/wayland/bench_wayland_idle.cpp): 50 weston-terminals in a headless GNOME Shell,
# 25 of them with trigger titles. RECORDS, DURATION and SETTLE as there.
# Usage: bench/gnome_idle_cost.sh   (starts its own shell through scripts/with-gnome)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${IDLE_COST_ON_GNOME:-}" ]]; then
    IDLE_COST_ON_GNOME=1 exec scripts/with-gnome "$0" "$@"
fi
bench=$PWD/build/bin/bench_wayland_idle
[[ -x "$bench" ]] || { echo "build/bin/bench_wayland_idle is missing: build it first" >&2; exit 1; }

source bench/weston_idle_windows.sh
# GNOME Shell shows them a while later.
for _ in $(seq 600); do
    titles=$(gdbus call --session --dest com.velmora.QuilletRig.Ready \
        --object-path /com/velmora/QuilletRig --method com.velmora.QuilletRig.Titles 2>/dev/null || true)
    (($(grep -o "window [0-9]*'" <<<"$titles" | wc -l) >= 50)) && break
    sleep 0.1
done

"$bench"
