#!/usr/bin/env bash
# Prints the processor time that build/bin/quillet uses while nothing happens: a catalogue
# of RECORDS macros (default 10000), 100 of them with window triggers, 50 open windows (25
# of them carrying a trigger title, whose macros run once at start and are then already
# handled), the default trigger interval of 250 ms. The figure is the process's user +
# system time over DURATION seconds (default 60) as a percentage of one core, read from
# /proc/<pid>/stat, measured once start-up and the first ticks are over (SETTLE seconds,
# default 5; larger catalogues take longer to load).
# Usage: bench/idle_cost.sh   (starts its own display through scripts/with-display)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${IDLE_COST_ON_DISPLAY:-}" ]]; then
    IDLE_COST_ON_DISPLAY=1 exec scripts/with-display "$0" "$@"
fi
program=$PWD/build/bin/quillet
[[ -x "$program" ]] || { echo "build/bin/quillet is missing: build the program first" >&2; exit 1; }
duration=${DURATION:-60}
records=${RECORDS:-10000}
((records >= 100)) || { echo "RECORDS must be at least 100" >&2; exit 1; }
every=$((records / 100))

config=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$config"
}
trap cleanup EXIT

mkdir -p "$config/quillet"
{
    printf '[Main]\r\nEntries=%d\r\nFirstRun=0\r\nShow Hints=0\r\n' "$records"
    for n in $(seq 1 "$records"); do
        printf '[Macro%d]\r\nName=idle %d\r\nType=1\r\nHotKey=0\r\nFileName=true~~~~\r\n' "$n" "$n"
        if ((n % every == 0)); then printf 'Trigger=Idle window %d\r\n' $((n / every)); fi
    done
} >"$config/quillet/macros.ini"

for w in $(seq 1 50); do
    if ((w <= 25)); then title="Idle window $w"; else title="Other window $w"; fi
    xterm -T "$title" -geometry 20x2 -e sleep 100000 &
    pids+=($!)
done
sleep 3 # let the windows map

XDG_CONFIG_HOME=$config "$program" &
quillet=$!
pids+=("$quillet")
sleep "${SETTLE:-5}" # start-up and the first ticks, which run the 25 matching macros

ticks() { awk '{ print $14 + $15 }' "/proc/$quillet/stat"; }
kill -0 "$quillet" 2>/dev/null || { echo "quillet ended early" >&2; exit 1; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$duration"
after=$(ticks)
end=$(date +%s.%N)
echo "$records records, 100 of them with triggers"
awk -v a="$before" -v b="$after" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
    cpu = (b - a) / hz; wall = e - s;
    printf "quillet CPU time: %.2f s in %.1f s = %.3f%% of one core\n", cpu, wall, 100 * cpu / wall
}'
