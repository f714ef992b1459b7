#!/bin/bash
# Checks the Debian package as a distribution would take it: lintian, the
# AppStream validator and the desktop entry validator may report no error and
# no warning. Then the names and versions that must agree: the package, its
# changelog, its AppStream releases and its manual pages name one version, and
# the desktop entry, the AppStream component and the program one desktop id.
# Usage: package_check.sh PACKAGE_DIR   (the folder cpack made one .deb in)
# Exits with 77 (skipped) when a checker is not installed.
set -euo pipefail
dir=$1
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/../checks.sh"

for tool in lintian:lintian appstreamcli:appstream desktop-file-validate:desktop-file-utils \
    dpkg-deb:dpkg strings:binutils; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "SKIP: ${tool%%:*} is not installed (Debian package ${tool#*:})"
        exit 77
    fi
done

shopt -s nullglob
debs=("$dir"/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL expected one package in $dir, found ${#debs[@]}"
    exit 1
fi
deb=${debs[0]}
root="$dir/root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

indent() { sed 's/^/     /'; }
# quiet COMMAND...: the command succeeds and prints nothing.
quiet() {
    local out
    out=$("$@" 2>&1) && [ -z "$out" ] && return 0
    indent <<<"$out"
    return 1
}
# clean COMMAND...: the command succeeds and reports no error (E:) or warning (W:).
clean() {
    local out status=0
    out=$("$@" 2>&1) || status=$?
    indent <<<"$out"
    [ "$status" -eq 0 ] && ! grep -qE '^ *[EW]: ' <<<"$out"
}
echo "package $(basename "$deb"), $(stat -c %s "$deb") bytes"
expect "lintian: no errors, no warnings" \
    clean lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$deb"

metainfo=("$share"/metainfo/*.metainfo.xml)
entries=("$share"/applications/*.desktop)
expect "one AppStream file" test ${#metainfo[@]} -eq 1
expect "one desktop entry" test ${#entries[@]} -eq 1
for file in "${metainfo[@]}"; do
    expect "appstreamcli validate --pedantic $(basename "$file")" \
        clean appstreamcli validate --pedantic --no-net "$file"
done
# The tree: the component's launchable names a desktop entry that is there.
expect "appstreamcli validate-tree --pedantic" clean appstreamcli validate-tree --pedantic --no-net "$root"
for file in "${entries[@]}"; do
    expect "desktop-file-validate $(basename "$file")" quiet desktop-file-validate "$file"
done

id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}")
expect "AppStream file named after its id $id" test "$(basename "${metainfo[0]}")" = "$id.metainfo.xml"
expect "desktop entry named after the id" test "$(basename "${entries[0]}")" = "$id.desktop"
expect "launchable is the desktop entry" test "$launchable" = "$id.desktop"
# Qt keeps the name as UTF-16, so strings reads it as 16-bit little-endian.
expect "the program names its desktop entry $id" \
    grep -qx "$id" <(strings -el "$root/usr/bin/tessarion")

version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$share/doc/tessarion/changelog.gz" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')
release=$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -n 1 | cut -d'"' -f2)
expect "package version $version" test -n "$version"
expect "newest changelog entry is $version" test "$changelog" = "$version"
expect "newest AppStream release is $version" test "$release" = "$version"
for page in "$share"/man/man1/tessarion.1.gz "$share"/man/ru/man1/tessarion.1.gz; do
    expect "${page#"$share"/} is of version $version" \
        grep -q "^\.TH TESSARION 1 .* \"Tessarion $version\"" <(zcat "$page")
done
expect "copyright file" test -s "$share/doc/tessarion/copyright"
expect "recommends Qt's Wayland platform" grep -qx "qt6-wayland" <(dpkg-deb -f "$deb" Recommends | tr -s ', ' '\n')

summary
