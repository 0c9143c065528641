#!/usr/bin/env bash
# Idle cost of the ticking clock against conky drawing the same time, date
# and weekday once a second in a transparent window, side by side on one
# virtual display with a compositing manager. Prints, side by side: CPU
# seconds and wake-ups per minute, resident and private memory, and how late
# each program shows the new second behind the true second (from the
# redraws the X server sees).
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
# scheduler's own count, finer than the 10 ms ticks of /proc/PID/stat), its
# wake-ups (voluntary context switches: each time a thread went to sleep
# and was woken again), and its memory in kB.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%.6f", ns / 1e9}'; }
wakes() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
mem() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/$3"; }
threads() { ls /proc/"$1"/task | wc -l; }

# Other Kivo processes of the machine share library pages with this one and
# so lower its private clean figure (RSS and private dirty stay as they are).
others=$({ pgrep -x KivoClock; pgrep -x KivoTip; pgrep -x KivoNTP; } | wc -l || true)

# Each program is followed by the PID started here (the subshell becomes it):
# beside a test run the newest process of that name may be a test's.
(cd "$work" && LC_TIME=zh_CN.UTF-8 HOME="$work" XDG_RUNTIME_DIR="$work" exec "$top/build/bin/KivoClock" >/dev/null 2>&1) &
clock=$!
(LC_ALL=zh_CN.UTF-8 exec conky -c "$work/conky.conf" >/dev/null 2>&1) &
peer=$!
sleep 0.4
sleep 3  # start-up is not idle cost
lag="$top/build/bench/kivo_damage_lag"
"$lag" "$clock" "$seconds" >"$work/lag.clock" 2>&1 &
lagClock=$!
"$lag" conky "$seconds" >"$work/lag.peer" 2>&1 &
lagPeer=$!
c0=$(cpu "$clock"); p0=$(cpu "$peer"); cw0=$(wakes "$clock"); pw0=$(wakes "$peer")
sleep "$seconds"
c1=$(cpu "$clock"); p1=$(cpu "$peer"); cw1=$(wakes "$clock"); pw1=$(wakes "$peer")
wait "$lagClock" "$lagPeer" || true
figures() {  # pid cpu0 cpu1 wakes0 wakes1 lagfile
  echo "$2 $3 $4 $5 $(mem "$1" VmRSS status) $(mem "$1" Private_Dirty smaps_rollup)" \
       "$(mem "$1" Private_Clean smaps_rollup) $(threads "$1") $(cat "$6")"
}
{
  figures "$clock" "$c0" "$c1" "$cw0" "$cw1" "$work/lag.clock"
  figures "$peer" "$p0" "$p1" "$pw0" "$pw1" "$work/lag.peer"
} | awk -v s="$seconds" -v others="$others" '
  { cpu[NR] = ($2 - $1) * 60 / s; wk[NR] = ($4 - $3) * 60 / s; rss[NR] = $5 / 1024; dirty[NR] = $6 / 1024;
    clean[NR] = $7 / 1024; thr[NR] = $8;
    lag[NR] = ($9 ~ /^[0-9.]+$/) ? sprintf("%.1f / %.1f ms (%d redraws)", $9, $10, $11) : "no redraws seen" }
  END {
    printf "%-40s %-28s %s\n", "", "KivoClock", "conky";
    printf "%-40s %-28.4f %.4f\n", "CPU s per minute", cpu[1], cpu[2];
    printf "%-40s %-28.0f %.0f\n", "wake-ups per minute", wk[1], wk[2];
    printf "%-40s %-28.1f %.1f\n", "RSS MB", rss[1], rss[2];
    printf "%-40s %-28.1f %.1f\n", "private dirty MB", dirty[1], dirty[2];
    printf "%-40s %-28.1f %.1f\n", "private clean MB", clean[1], clean[2];
    printf "%-40s %-28d %d\n", "threads", thr[1], thr[2];
    printf "%-40s %-28s %s\n", "shown second behind the true, median/max", lag[1], lag[2];
    if (cpu[2] > 0) printf "CPU ratio KivoClock/conky: %.2f\n", cpu[1] / cpu[2];
    else print "CPU ratio: conky used no measurable CPU";
    if (others > 0) printf "(%d other Kivo processes ran on this machine: private clean is lower for it)\n", others;
  }'
