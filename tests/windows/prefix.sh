#!/bin/bash
# Wine prefixes for the Windows build's tests. Sourced, not run.

# Wine quietly: no debugging output, no offer to install Mono or Gecko, and
# no menu entries or file types of the host's desktop made for the programs
# installed in a test's prefix.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# wine_template DIR: makes the template prefix DIR unless it is there, one
# run at a time. Debian's Wine does not load its own fonts from its data
# folder: they are copied into the prefix's Fonts folder, where Windows keeps
# its fonts. The prefix's user folders (Desktop, Documents …) are its own,
# not links to the host's.
wine_template() {
    local template=$1 lock tmp home
    [ -f "$template/.complete" ] && return 0
    mkdir -p "$(dirname "$template")"
    exec {lock}>"$template.lock"
    flock "$lock"
    if [ ! -f "$template/.complete" ]; then
        tmp="$template.new"
        rm -rf "$tmp" "$template"
        home=$(mktemp -d)
        HOME=$home WINEPREFIX=$tmp wineboot --init >/dev/null 2>&1
        WINEPREFIX=$tmp wineserver -w
        rm -rf "$home"
        # Wine links the user's Desktop, Documents … to the host's home.
        find "$tmp/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r link; do
            rm "$link" && mkdir "$link"
        done
        cp /usr/share/wine/fonts/* "$tmp/drive_c/windows/Fonts/"
        touch "$tmp/.complete"
        mv "$tmp" "$template"
    fi
    flock -u "$lock"
    exec {lock}>&-
}

# copy_wine_prefix TEMPLATE DIR: DIR as a prefix of its own, made from
# TEMPLATE. Files are hard links to the template's, but for the registry,
# which Wine rewrites in place.
copy_wine_prefix() {
    cp -al "$1/." "$2/"
    rm -f "$2/.complete"
    local reg
    for reg in "$1"/*.reg; do
        cp --remove-destination "$reg" "$2/"
    done
}

# windows_paths DIR:DIR...: the same folders as Windows sees them (drive Z:
# is /), separated by semicolons.
windows_paths() {
    local out="" dir
    local IFS=':'
    for dir in $1; do
        out="$out${out:+;}Z:${dir//\//\\}"
    done
    echo "$out"
}
