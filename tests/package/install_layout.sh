#!/bin/bash
# Installs the build into a staging folder and checks what a desktop would
# use: the desktop entry starts the installed program in the folder that
# holds the help pages, and its icon is there.
# Usage: install_layout.sh BUILD_DIR STAGE_DIR VERSION
set -euo pipefail
build=$1 stage=$2 version=$3
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

entry="$stage/share/applications/org.example.tessarion.desktop"
# shellcheck source=tests/checks.sh
. "$(dirname "$0")/../checks.sh"
value() { sed -n "s/^$1=//p" "$entry"; }

expect "desktop entry installed" test -f "$entry"
expect "Exec is the installed program" test "$(value Exec)" = "$stage/bin/tessarion"
expect "the program is executable" test -x "$(value Exec)"
expect "Path holds the help index" test -f "$(value Path)/Help/index.html"
expect "Path holds the about page" test -f "$(value Path)/Help/About.Html"
expect "the about page gives the version $version" grep -q "Версия <b>$version beta</b>" "$(value Path)/Help/About.Html"
expect "icon $(value Icon) installed" test -f "$stage/share/icons/hicolor/scalable/apps/$(value Icon).svg"
expect "entry is an application" test "$(value Type)" = Application

summary
