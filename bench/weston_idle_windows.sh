# Sourced by the idle-cost benches of the desktops where foot does not run: opens 50
# weston-terminals, 25 of them titled "Idle window 1" to "Idle window 25", and ends them
# when the bench's shell exits.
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
