#!/usr/bin/env bash
# Prints the processor time of the window triggers on a Wayland desktop while nothing
# happens (see bench/wayland/bench_wayland_idle.cpp): 50 foot terminals in a headless
# sway, 25 of them with trigger titles. RECORDS, DURATION and SETTLE as there.
# Usage: bench/wayland_idle_cost.sh   (starts its own sway through scripts/with-wayland)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${IDLE_COST_ON_WAYLAND:-}" ]]; then
    IDLE_COST_ON_WAYLAND=1 exec scripts/with-wayland "$0" "$@"
fi
bench=$PWD/build/bin/bench_wayland_idle
[[ -x "$bench" ]] || { echo "build/bin/bench_wayland_idle is missing: build it first" >&2; exit 1; }

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

for w in $(seq 1 50); do
    if ((w <= 25)); then title="Idle window $w"; else title="Other window $w"; fi
    foot -T "$title" sleep 100000 >/dev/null 2>&1 &
    pids+=($!)
done
for _ in $(seq 600); do
    (($(swaymsg -t get_tree | grep -c '"app_id": "foot"') >= 50)) && break
    sleep 0.1
done

"$bench"
