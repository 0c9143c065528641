#!/usr/bin/env bash
# Sets everything up and starts the clock. The working folder is run/ (made
# from data/ on first start; your settings, reminders and edited themes stay).
# Without a display, the clock runs on a virtual one and a screenshot is saved.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup-debian.sh"
"$top/scripts/build.sh"

work="$top/run"
mkdir -p "$work"
cp -rn "$top/data/." "$work/"
cd "$work"

if [ -n "${DISPLAY:-}" ]; then
  echo "Starting KivoClock in $work"
  exec "$top/build/bin/KivoClock"
fi

echo "No display: starting the clock on a virtual one."
tmp=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 800x400x24 -noreset -nolisten tcp 5>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
# A plain desktop colour and a compositor, so the clock's soft edges show.
hsetroot -add '#89253e' -add '#3a6186' -gradient 135 >/dev/null 2>&1 || true
xcompmgr 2>/dev/null &
comp=$!
NO_AT_BRIDGE=1 "$top/build/bin/KivoClock" &
clock=$!
sleep 3
shot="$work/screenshot.png"
import -window root "$shot"
kill "$clock" "$comp" "$xvfb" 2>/dev/null || true
wait 2>/dev/null || true
rm -rf "$tmp"
echo "The clock ran on a virtual display; its screenshot is $shot"
