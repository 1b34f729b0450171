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

shells=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$shells"
}
trap cleanup EXIT

# weston-terminal runs its shell without arguments: one script a title.
for w in $(seq 1 50); do
    if ((w <= 25)); then title="Idle window $w"; else title="Other window $w"; fi
    printf '#!/bin/sh\nprintf "\\033]2;%s\\007"\nexec sleep 100000\n' "$title" >"$shells/$w"
    chmod +x "$shells/$w"
    weston-terminal --shell="$shells/$w" >/dev/null 2>&1 &
    pids+=($!)
done

"$bench"
