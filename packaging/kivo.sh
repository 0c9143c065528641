#!/bin/sh
# Starts the clock in the user's own working folder. The first start makes
# it from the shipped data; later starts add only what the user does not
# have yet (new themes after an upgrade), never touching their settings,
# reminders or edited themes.
set -e
here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
shipped="$prefix/share/kivo"
work="${XDG_DATA_HOME:-$HOME/.local/share}/kivo"
mkdir -p "$work"
cp -Rn "$shipped/." "$work/"
cd "$work"
# The clock records this launcher for autostart, so a login starts the same way.
KIVO_LAUNCHER="$here/$(basename "$0")"
export KIVO_LAUNCHER
exec "$prefix/lib/kivo/KivoClock" "$@"
