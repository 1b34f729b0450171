#!/usr/bin/env bash
# Types 5,000 mixed characters into foot with the Wayland keyboard and with wtype, and
# twelve short texts with each, one call a text; prints characters per second and the
# characters lost or changed (see bench/wayland/bench_wayland_typing.cpp).
# Usage: bench/wayland_typing.sh   (builds the bench and starts its own sway)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_wayland_typing >/dev/null
exec scripts/with-wayland build/bin/bench_wayland_typing
