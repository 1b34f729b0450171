#!/bin/sh
# Renders the manual page as man and groff do, with every warning switched on, and fails on
# any message; and checks that whatis finds its one-line description.
set -eu
page=$1
messages=$(mktemp)
trap 'rm -f "$messages"' EXIT
for width in 80 60; do
    MANWIDTH=$width LC_ALL=C.UTF-8 man --warnings=w -E UTF-8 -l "$page" 2>"$messages" >/dev/null
    if [ -s "$messages" ]; then
        echo "man -l at width $width warns:" >&2
        cat "$messages" >&2
        exit 1
    fi
done
groff -ww -z -man -Tutf8 "$page" 2>"$messages"
if [ -s "$messages" ]; then
    echo "groff -ww warns:" >&2
    cat "$messages" >&2
    exit 1
fi
lexgrog "$page" | grep -q 'quillet - play back keyboard and mouse macros' || {
    echo "the NAME section gives no whatis entry" >&2
    exit 1
}
