#!/usr/bin/env bash
# Runs a command in a headless sway session (wlroots' headless backend and
# pixman renderer, its XWayland) with a private runtime folder and session
# bus, each output 1280x800 with a desktop of #1060C0.
#   run-in-sway.sh [--monitors=2] -- command args...
# --monitors=2 puts two outputs side by side (KIVO_TEST_MONITORS then
# holds 2). sway refuses root: as root, the session and the command run as
# nobody, which must be able to read the command. Exports WAYLAND_DISPLAY,
# DISPLAY, SWAYSOCK, KIVO_TEST_COMPOSITOR=sway and the commands of
# tests/support/compositor_probe.h, KIVO_TEST_SHOT (grim) and
# KIVO_TEST_POINTER (sway's own seat cursor). Where sway cannot start it says
# why and exits with 77, which the tests count as skipped.
set -euo pipefail
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
args=("$@")
monitors=1
while [ $# -gt 0 ]; do
  case "$1" in
    --monitors=*) monitors=${1#--monitors=} ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done
case "$monitors" in
  1 | 2) ;;
  *) echo "monitors: 1 or 2" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || { echo "usage: run-in-sway.sh [--monitors=2] -- command args..." >&2; exit 2; }
for tool in sway swaymsg grim Xwayland dbus-daemon; do
  command -v "$tool" >/dev/null || skip "no $tool (packages sway, grim, xwayland, dbus)"
done

if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || skip "sway does not run as root, and there is no setpriv"
  nobody=65534
  as_nobody=(setpriv --reuid="$nobody" --regid="$nobody" --clear-groups --inh-caps=-all)
  if [[ $1 == /* ]] && ! "${as_nobody[@]}" test -r "$1"; then skip "user $nobody cannot read $1"; fi
  "${as_nobody[@]}" test -r "$0" || skip "user $nobody cannot read $0"
  # HOME too: root's is no place for nobody's files.
  exec "${as_nobody[@]}" env -u HOME -u XDG_RUNTIME_DIR "$BASH" "$0" "${args[@]}"
fi

tmp=$(mktemp -d)
chmod 700 "$tmp"
pids=()
command_group=
cleanup() {
  if [ -n "$command_group" ]; then kill -- "-$command_group" 2>/dev/null || true; fi
  if [ -n "${SWAYSOCK:-}" ]; then swaymsg -q exit >/dev/null 2>&1 || true; fi
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp" 2>/dev/null || { sleep 0.5; rm -rf "$tmp" 2>/dev/null; } || true
}
trap cleanup EXIT
# Ended from outside (a test's time-out): still clean up.
trap 'exit 143' TERM INT HUP
mkdir -m 700 "$tmp/run" "$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run"
if [ -z "${HOME:-}" ] || [ ! -w "$HOME" ]; then export HOME="$tmp/home"; fi
export XDG_CONFIG_HOME="$tmp/home/.config"
unset WAYLAND_DISPLAY DISPLAY SWAYSOCK

# A child of this script, so that it is reaped here once it ends.
dbus-daemon --session --nofork --nopidfile --print-address=6 6>"$tmp/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$tmp/bus" ] && break
  sleep 0.05
done
[ -s "$tmp/bus" ] || skip "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
export DBUS_SESSION_BUS_ADDRESS

# The session's settings, as sway's defaults stand otherwise; the last line
# hands the session's addresses to this script once sway runs.
{
  echo "output HEADLESS-1 resolution 1280x800 position 0 0"
  [ "$monitors" = 2 ] && echo "output HEADLESS-2 resolution 1280x800 position 1280 0"
  command -v swaybg >/dev/null && echo "output * bg #1060C0 solid_color"
  echo "xwayland enable"
  echo "exec env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|SWAYSOCK)=' >$tmp/env.new && mv $tmp/env.new $tmp/env"
} >"$tmp/config"
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=$monitors \
  sway --config "$tmp/config" >"$tmp/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -s "$tmp/env" ] && break
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.05
done
[ -s "$tmp/env" ] || skip "sway did not start: $(grep -m1 -i -e error -e fail "$tmp/sway.log" || tail -n1 "$tmp/sway.log")"
while IFS='=' read -r name value; do export "$name=$value"; done <"$tmp/env"
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${SWAYSOCK:-}" ] || skip "sway gave no display"
# The whole path: programs the tests start with a runtime folder of their
# own still find the session.
[[ $WAYLAND_DISPLAY == /* ]] || WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
# The outputs are laid out once they have a first frame.
for _ in $(seq 100); do
  [ "$(swaymsg -t get_outputs -r 2>/dev/null | grep -c '"active": true')" -ge "$monitors" ] && break
  sleep 0.05
done

cat >"$tmp/shot" <<'EOF'
#!/bin/sh
# shot PATH: the whole layout, every output, as a PNG.
exec grim -t png "$1"
EOF
chmod 755 "$tmp/shot"
# The headless backend has no input devices: a virtual pointer and keyboard
# (tests/support/wl_virtual_input.cpp, built beside the tests) give the seat
# both, and the pointer command hands its moves and presses to them.
input=${KIVO_WL_INPUT:-$(dirname "$1")/kivo_wl_virtual_input}
pointer=
if [ -x "$input" ]; then
  mkfifo -m 600 "$tmp/input.in" "$tmp/input.out"
  "$input" $((1280 * monitors)) 800 "$tmp/input.in" "$tmp/input.out" 2>"$tmp/input.log" &
  pids+=($!)
  input_pid=$!
  cat >"$tmp/pointer" <<EOF
#!/bin/sh
# pointer move X Y | press [B] | release [B] | click [B], B 1..3
exec 9>"$tmp/input.lock"
flock 9
ask() {
  kill -0 $input_pid 2>/dev/null || { echo "pointer: the virtual pointer has gone" >&2; exit 1; }
  echo "\$*" >"$tmp/input.in"
  read -r answer <"$tmp/input.out"
  [ "\$answer" = ok ] || { echo "pointer: \$answer" >&2; exit 1; }
}
case "\$1" in
  move) ask move "\$2" "\$3" ;;
  press | release) ask "\$1" "\${2:-1}" ;;
  click) ask press "\${2:-1}" && ask release "\${2:-1}" ;;
  *) echo "pointer: move X Y | press | release | click [B]" >&2; exit 2 ;;
esac
EOF
  chmod 755 "$tmp/pointer"
  pointer="$tmp/pointer"
  # The seat offers a pointer once the devices are there.
  for _ in $(seq 100); do
    swaymsg -t get_seats -r 2>/dev/null | grep -q '"capabilities": [1-9]' && break
    kill -0 "$input_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$input_pid" 2>/dev/null || { echo "no virtual pointer: $(cat "$tmp/input.log")" >&2; pointer=; }
else
  echo "no $input: the tests have no pointer" >&2
fi
export KIVO_TEST_COMPOSITOR=sway KIVO_TEST_SHOT="$tmp/shot" KIVO_TEST_POINTER="$pointer"
export NO_AT_BRIDGE=1 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
[ "$monitors" = 2 ] && export KIVO_TEST_MONITORS=2
unset GDK_BACKEND
# In a process group of its own, waited for here so that a signal to this
# script ends it and whatever it started.
status=0
setsid "$@" &
command_group=$!
wait "$command_group" || status=$?
exit "$status"
