#!/usr/bin/env bash
# Types 5,000 characters of ordinary (ASCII) text into xterm with the X11 keyboard, a plain
# XTest typist and xdotool, then 5,000 mixed characters with the X11 keyboard and xdotool;
# prints characters per second, characters lost or changed, and our rate against XTest.
# Usage: bench/x11_typing.sh   (builds the bench and starts its own display)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench_x11_typing >/dev/null
exec scripts/with-display build/bin/bench_x11_typing
