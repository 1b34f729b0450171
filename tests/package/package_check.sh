#!/usr/bin/env bash
# Builds the Debian package from the build tree, lets lintian judge it, checks what it
# depends on, unpacks it into a scratch root and checks that the program runs from there
# and that its files are where the program, man and the desktop look for them.
# Usage: package_check.sh source-dir build-dir version
set -euo pipefail
source=$1 build=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

deb=$("$source/scripts/package" "$build" "$scratch" | tail -n1)
[[ "$(basename "$deb")" == "quillet_${version}_amd64.deb" ]] || fail "unexpected package name $deb"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

# Depends: the Qt 6, X and Wayland libraries, the C and C++ runtime they need, Qt's Wayland
# platform and xdg-utils.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libx11-6 libxtst6 \
    libwayland-client0 qt6-wayland xdg-utils; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/[ (].*//' | while read -r package; do
    [[ "$package" =~ ^(libc6|libgcc-s1|libstdc\+\+6|libqt6[a-z]+6|libx11-6|libxtst6|libxi6|libxkbcommon0|libwayland-client0|qt6-wayland|xdg-utils)$ ]] ||
        fail "Depends names $package, which the program does not need"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/quillet" --version)
[[ "$shown" == "Velmora Quillet $version" ]] || fail "the unpacked program says: $shown"

# The program looks for its help pages at ../share/quillet/help from its own folder.
for page in operation.html faq.html; do
    [[ -s "$usr/bin/../share/quillet/help/$page" ]] || fail "help page $page is not where the program looks"
done
[[ -s "$usr/share/icons/hicolor/64x64/apps/quillet.png" ]] || fail "the icon is not in the hicolor theme"
entry="$usr/share/applications/quillet.desktop"
[[ -s "$entry" ]] || fail "the desktop entry is missing"
desktop-file-validate "$entry"
grep -qx 'Exec=/usr/bin/quillet' "$entry" || fail "the desktop entry does not start /usr/bin/quillet"
grep -q '^X-KDE-Wayland-Interfaces=.*org_kde_kwin_fake_input' "$entry" ||
    fail "the desktop entry does not ask KWin for typing"
grep -qx 'Icon=quillet' "$entry" || fail "the desktop entry does not name the icon"
# Also checks that the metainfo's launchable names the desktop entry beside it.
appstreamcli validate-tree --no-net "$root" || fail "the AppStream entry does not validate"
[[ -s "$usr/share/metainfo/com.velmora.quillet.metainfo.xml" ]] || fail "the metainfo is missing"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/com.velmora.quillet.metainfo.xml" ||
    fail "the metainfo does not list this release"
manual=$(MANPATH="$usr/share/man" man -w quillet) || fail "man does not find the manual page"
[[ "$manual" == "$usr/share/man/man1/quillet.1.gz" ]] || fail "man finds $manual"
[[ -s "$usr/share/doc/quillet/copyright" ]] || fail "the copyright file is missing"
echo "package checked: $(basename "$deb")"
