#!/usr/bin/env bash
# Instructions per tick of the running clock, counted by callgrind: a figure
# that, unlike CPU seconds, does not move with the load of a shared machine.
# Starts KivoClock under callgrind on a private virtual display with a
# compositing manager, lets start-up pass, counts the given number of
# seconds of ticking and prints instructions per tick and the functions that
# cost most.
#   bench/tick_instructions.sh [seconds] [theme]   (default 30, Default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
theme=${2:-Default}
if [ -z "${KIVO_TICK_INNER:-}" ]; then
  command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
  KIVO_TICK_INNER=1 exec "$top/tests/run-in-x11.sh" --composite -- "$0" "$seconds" "$theme"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$top/data/." "$work/"
printf '[界面]\n主题=%s\n' "$theme" >"$work/KivoConfig.ini"
out="$work/callgrind.out"
(cd "$work" && LC_TIME=zh_CN.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work" \
  exec valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$top/build/bin/KivoClock" \
  >/dev/null 2>"$work/valgrind.log") &
clock=$!
sleep 25  # start-up under valgrind is slow, and is not idle cost
callgrind_control -i on "$clock" >/dev/null 2>&1
sleep "$seconds"
callgrind_control -i off "$clock" >/dev/null 2>&1
callgrind_control -d "$clock" >/dev/null 2>&1
sleep 1
kill "$clock" 2>/dev/null || true
wait "$clock" 2>/dev/null || true
dump=$(ls "$out".* | head -1)
total=$(awk '/^totals:/ {print $2}' "$dump")
ticks=$(callgrind_annotate --inclusive=yes --tree=caller "$dump" 2>/dev/null |
  grep -m1 -oE 'KivoClockFrame::Tick\(\) \([0-9,]+x\)' | grep -oE '[0-9,]+' | tr -d , || true)
if [ -z "$ticks" ] || [ "$ticks" -eq 0 ]; then
  echo "no ticks in $seconds s (a theme without seconds ticks once a minute)"
  exit 0
fi
echo "$theme: $ticks ticks, $total instructions, $((total / ticks)) per tick"
callgrind_annotate --inclusive=yes "$dump" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n 2,16p | cut -c1-160
