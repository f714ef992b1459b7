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
    if ! flock -w 240 "$lock"; then
        echo "FAIL the Wine prefix $template was not made in 4 minutes by the test making it"
        return 1
    fi
    if [ ! -f "$template/.complete" ]; then
        tmp="$template.new"
        rm -rf "$tmp" "$template"
        home=$(mktemp -d)
        # Wine's processes get no copy of the lock: one left running would
        # hold it for ever.
        HOME=$home WINEPREFIX=$tmp wineboot --init {lock}>&- >/dev/null 2>&1
        end_wine_prefix "$tmp" 60 {lock}>&-
        rm -rf "$home"
        # Wine links the user's Desktop, Documents … to the host's home.
        find "$tmp/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r link; do
            rm "$link" && mkdir "$link"
        done
        cp /usr/share/wine/fonts/* "$tmp/drive_c/windows/Fonts/"
        windows_font_names "$tmp" {lock}>&-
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
    end_wine_prefix "$1" 60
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

# end_wine_prefix PREFIX [SECONDS]: ends Wine's server of PREFIX and with it
# every Windows program that runs in it, after SECONDS (none by default) for
# them to end on their own. Wine's own wait (wineserver -w) waits for every
# process of the prefix, and a process whose maker was killed as it made it
# never starts, and never ends: the wait is bounded.
end_wine_prefix() {
    if [ "${2:-0}" -gt 0 ]; then
        WINEPREFIX=$1 timeout "$2" wineserver -w 2>/dev/null || true
    fi
    WINEPREFIX=$1 timeout 20 wineserver -k 2>/dev/null || true
}

# A run of a Windows test is marked: TESSARION_TEST_RUN in the environment of
# every process started for it, the X server, Wine's server and services, the
# program and whatever it starts (Wine hands its environment on to every
# Windows program), so that what is left of it is found and ended by its id.

# marked_processes MARK: the ids of the processes marked MARK.
marked_processes() {
    local file
    while IFS= read -r file; do
        file=${file#/proc/}
        echo "${file%/environ}"
    done < <(env -u TESSARION_TEST_RUN grep -lzxF "TESSARION_TEST_RUN=$1" /proc/[0-9]*/environ 2>/dev/null)
}

# end_marked MARK: kills the processes marked MARK, and any they start
# meanwhile, until none runs; says which still run after 10 seconds.
end_marked() {
    local end=$((EPOCHSECONDS + 10)) pids pid left
    while :; do
        mapfile -t pids < <(marked_processes "$1")
        left=()
        for pid in "${pids[@]}"; do
            kill -KILL "$pid" 2>/dev/null || true
            running "$pid" && left+=("$pid")
        done
        [ ${#left[@]} -gt 0 ] || return 0
        if [ "$EPOCHSECONDS" -ge "$end" ]; then
            echo "FAIL processes of the run still run after SIGKILL: ${left[*]}" >&2
            return 1
        fi
        sleep 0.05
    done
}

# start_time PID: when the process PID started (in clock ticks since boot),
# which tells it apart from a later process given the same id.
start_time() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    read -ra fields <<<"${stat##*) }"
    echo "${fields[19]}"
}

# own_prefix_and_display TEMPLATE: a Wine prefix of its own, a copy of
# TEMPLATE (made when missing), in $prefix, and an X server of its own on
# DISPLAY. When the script exits, by a signal too, the prefix's programs
# and the X server are ended, and anything else of the run is killed by its
# id, and the prefix is removed. A watcher does the same should the script
# be killed (CTest's timeout sends SIGKILL, which no trap sees).
own_prefix_and_display() {
    XVFB_PID="" WM_PID="" prefix="" WATCHER_PID=""
    TESSARION_TEST_RUN="$$-$EPOCHREALTIME"
    export TESSARION_TEST_RUN
    trap end_prefix_and_display EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mkdir -p "$1.runs"
    prefix=$(mktemp -d "$1.runs/XXXXXX")
    start_watcher
    start_xserver 1280x1024
    wine_template "$1"
    copy_wine_prefix "$1" "$prefix"
}

# shellcheck disable=SC2317  # run by the trap
end_prefix_and_display() {
    if [ -n "$prefix" ]; then
        end_wine_prefix "$prefix"
    fi
    stop_xserver
    end_marked "$TESSARION_TEST_RUN" || true
    [ -z "$prefix" ] || rm -rf "$prefix"
    stop_watcher
}

# start_watcher: starts, out of this script's process tree (which CTest's
# timeout kills) and away from its output (which CTest reads to the end),
# a watcher that waits for this script to end and then kills what is left
# of the run by its id and removes the prefix. WATCHER_PID is the watcher;
# stop_watcher ends it.
start_watcher() {
    local here
    here=$(dirname "${BASH_SOURCE[0]}")
    # shellcheck disable=SC2016  # expanded by the watcher's shell
    WATCHER_PID=$( (env -u TESSARION_TEST_RUN setsid bash -c '. "$0/prefix.sh"; watch_run "$@"' "$here" \
        "$$" "$(start_time $$)" "$TESSARION_TEST_RUN" "$prefix" </dev/null >/dev/null 2>&1 &
        echo $!))
}

# watch_run PID STARTED MARK PREFIX: once the process PID that started at
# STARTED has ended, kills what is marked MARK and removes PREFIX.
watch_run() {
    while [ "$(start_time "$1")" = "$2" ] && running "$1"; do
        sleep 0.2
    done
    end_marked "$3" 2>/dev/null
    rm -rf "$4"
}

# stop_watcher: ends the watcher, and its own processes, by their ids.
stop_watcher() {
    [ -n "$WATCHER_PID" ] || return 0
    local end=$((EPOCHSECONDS + 10))
    kill -KILL -- "-$WATCHER_PID" 2>/dev/null || true
    while running "$WATCHER_PID" && [ "$EPOCHSECONDS" -lt "$end" ]; do
        sleep 0.05
    done
    WATCHER_PID=""
}
