#!/bin/sh
# Installs the build tree into a scratch prefix and checks what a desktop needs to find
# there: the program, its help pages, its icon, a valid desktop entry, the manual page and
# the AppStream entry.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/quillet" || { echo "bin/quillet is not installed" >&2; exit 1; }
for file in share/quillet/help/operation.html share/quillet/help/faq.html \
    share/icons/hicolor/64x64/apps/quillet.png share/applications/quillet.desktop \
    share/man/man1/quillet.1.gz share/metainfo/com.velmora.quillet.metainfo.xml; do
    test -s "$prefix/$file" || { echo "$file is not installed" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/quillet.desktop"
# KWin trusts the program an entry names by its full path.
grep -qx "Exec=$prefix/bin/quillet" "$prefix/share/applications/quillet.desktop"
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management' \
    "$prefix/share/applications/quillet.desktop"
grep -qx 'Icon=quillet' "$prefix/share/applications/quillet.desktop"
