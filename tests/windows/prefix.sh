#!/bin/bash
# Wine prefixes for the Windows build's tests. Sourced, not run.

# shellcheck source=tools/xserver.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/xserver.sh"

# Wine quietly: no debugging output, no offer to install Mono or Gecko, and
# no menu entries or file types of the host's desktop made for the programs
# installed in a test's prefix.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# wine_template DIR: makes the template prefix DIR unless it is there, one
# run at a time. Debian's Wine does not load its own fonts from its data
# folder: they are copied into the prefix's Fonts folder, where Windows keeps
# its fonts, and Windows' font names are given to the host's fonts
# (windows_font_names). The prefix's user folders (Desktop, Documents …) are
# its own, not links to the host's.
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
        windows_font_names "$tmp"
        touch "$tmp/.complete"
        mv "$tmp" "$template"
    fi
    flock -u "$lock"
    exec {lock}>&-
}

# windows_font_names PREFIX: Windows' font families in PREFIX are the host's
# fonts with the same widths: Liberation Serif, Sans and Mono are made to
# Times New Roman's, Arial's and Courier New's. Families no Debian font is
# made to (Microsoft Sans Serif, Book Antiqua, Palatino Linotype, Bookman Old
# Style) get the fonts the program draws them with on Linux. Wine's own
# replacements make each name a family of its own, listed among the installed
# ones as on Windows, not a name that only choosing a font looks up.
windows_font_names() {
    local reg=$1/drive_c/font-names.reg
    cat >"$reg" <<'NAMES'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Times New Roman"="Liberation Serif"
"Arial"="Liberation Sans"
"Courier New"="Liberation Mono"
"Microsoft Sans Serif"="Liberation Sans"
"Book Antiqua"="P052"
"Palatino Linotype"="P052"
"Bookman Old Style"="URW Bookman"
NAMES
    WINEPREFIX=$1 wine regedit /S 'C:\font-names.reg' >/dev/null 2>&1
    WINEPREFIX=$1 wineserver -w
    rm "$reg"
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

# pass_qt_environment PREFIX NAME=VALUE...: Wine gives a Windows program none
# of the host's QT_ variables (they are the host's Qt's), so those a test
# sets (QT_SCALE_FACTOR …) reach it through the user's environment in the
# prefix's registry, which Wine reads for every program it starts.
pass_qt_environment() {
    local prefix=$1 lines="" pair name value
    shift
    for pair in "$@"; do
        name=${pair%%=*} value=${pair#*=}
        value=${value//\\/\\\\}
        value=${value//\"/\\\"}
        lines="$lines\"$name\"=\"$value\""$'\n'
    done
    [ -n "$lines" ] || return 0
    REG_LINES=$lines awk '{ print } /^\[Environment\] / { inside = 1; next }
        inside && /^#time=/ { printf "%s", ENVIRON["REG_LINES"]; inside = 0 }' \
        "$prefix/user.reg" >"$prefix/user.reg.new"
    mv "$prefix/user.reg.new" "$prefix/user.reg"
}

# own_prefix_and_display TEMPLATE: a Wine prefix of its own, a copy of
# TEMPLATE (made when missing), in $prefix, and an X server of its own on
# DISPLAY. When the script exits, the prefix's programs are ended and the
# prefix removed, and the X server is ended and waited for.
own_prefix_and_display() {
    XVFB_PID="" WM_PID="" prefix=""
    trap end_prefix_and_display EXIT
    start_xserver 1280x1024
    wine_template "$1"
    mkdir -p "$1.runs"
    prefix=$(mktemp -d "$1.runs/XXXXXX")
    copy_wine_prefix "$1" "$prefix"
}

# shellcheck disable=SC2317  # run by the trap
end_prefix_and_display() {
    if [ -n "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        rm -rf "$prefix"
    fi
    stop_xserver
}
