#!/usr/bin/env bash
# Idle cost of the ticking clock against conky drawing the same time, date
# and weekday once a second in a transparent window, side by side on one
# virtual display with a compositing manager. Prints CPU seconds per minute,
# their ratio and peak memory.
#   bench/idle.sh [seconds]   (default 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [ -z "${KIVO_IDLE_INNER:-}" ]; then
  command -v conky >/dev/null || { echo "conky is needed: scripts/setup-debian.sh installs it" >&2; exit 1; }
  KIVO_IDLE_INNER=1 exec "$top/tests/run-in-x11.sh" --composite -- "$0" "$seconds"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$top/data/." "$work/"
cat > "$work/conky.conf" <<'CONF'
conky.config = {
  own_window = true, own_window_type = 'desktop', own_window_argb_visual = true,
  own_window_transparent = true, double_buffer = true, update_interval = 1,
  use_xft = true, font = 'Noto Sans CJK SC:size=24', alignment = 'top_right',
  out_to_console = false, background = false,
};
conky.text = [[${time %H:%M:%S}
${time %Y年%m月%d日} ${time %A}]]
CONF

# CPU seconds of a process (all its threads, to the nanosecond: the
# scheduler's own count, finer than the 10 ms ticks of /proc/PID/stat) and
# its peak resident memory.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%.6f", ns / 1e9}'; }
peak() { awk '/VmHWM/ {print $2 / 1024}' "/proc/$1/status"; }

(cd "$work" && LC_TIME=zh_CN.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work" "$top/build/bin/KivoClock" >/dev/null 2>&1) &
sleep 0.2
clock=$(pgrep -n -f "$top/build/bin/KivoClock")
(LC_ALL=zh_CN.UTF-8 conky -c "$work/conky.conf" >/dev/null 2>&1) &
sleep 0.2
peer=$(pgrep -n -x conky)
sleep 3  # start-up is not idle cost
c0=$(cpu "$clock"); p0=$(cpu "$peer")
sleep "$seconds"
c1=$(cpu "$clock"); p1=$(cpu "$peer")
awk -v c0="$c0" -v c1="$c1" -v p0="$p0" -v p1="$p1" -v s="$seconds" \
    -v cm="$(peak "$clock")" -v pm="$(peak "$peer")" 'BEGIN {
  c = (c1 - c0) * 60 / s; p = (p1 - p0) * 60 / s;
  printf "KivoClock: %.4f CPU s/min, peak RSS %.1f MB\n", c, cm;
  printf "conky:     %.4f CPU s/min, peak RSS %.1f MB\n", p, pm;
  if (p > 0) printf "ratio KivoClock/conky: %.2f\n", c / p; else print "ratio: conky used no measurable CPU";
}'
