#!/usr/bin/env bash
# Runs a command in a headless GNOME Shell session (Wayland, with its
# XWayland), on a private session bus and a private system bus:
#   run-in-gnome.sh [--monitors=2] -- command args...
# The command finds WAYLAND_DISPLAY, DISPLAY (the XWayland), KIVO_TEST_COMPOSITOR
# (gnome) and the commands KIVO_TEST_SHOT (a PNG of the whole screen, through
# the shell's screen shot service) and KIVO_TEST_POINTER (move X Y, press,
# release, click [button], through mutter's remote desktop service).
# Nothing of the user's leaks in: settings, runtime folder and home are
# private, no service starts on either bus but the shell's own. Where the
# shell cannot start it says why and exits with 77, which the tests count as
# skipped. --monitors=2 puts two monitors of 1280x800 side by side
# (KIVO_TEST_MONITORS then holds 2).
set -euo pipefail
monitors=1 options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --monitors=*) monitors=${1#--monitors=}; options+=("$1") ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done
case "$monitors" in
  1 | 2) ;;
  *) echo "monitors: 1 or 2" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || { echo "usage: run-in-gnome.sh [--monitors=2] -- command args..." >&2; exit 2; }
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# In a process namespace of its own every process the session starts (bus
# services, the XWayland, helpers forking away) ends with this script.
if [ -z "${KIVO_GNOME_INSIDE:-}" ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  exec env KIVO_GNOME_INSIDE=1 unshare --pid --fork --kill-child --mount-proc "$0" "${options[@]}" -- "$@"
fi

command -v gnome-shell >/dev/null || skip "no gnome-shell (package gnome-shell)"
command -v Xwayland >/dev/null || skip "no Xwayland (package xwayland)"
command -v dbus-daemon >/dev/null || skip "no dbus-daemon (package dbus-daemon)"
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || skip "no python3 GObject bindings (package python3-gi)"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 143' TERM INT

export XDG_RUNTIME_DIR=$tmp/run HOME=$tmp/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS \
  XDG_SESSION_TYPE XDG_CURRENT_DESKTOP GNOME_SHELL_SESSION_MODE || true
export NO_AT_BRIDGE=1

# The shell's settings in a key file of its own: no welcome tour, no
# extensions, no screen lock or blanking while a test waits.
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'EOF'
[org/gnome/shell]
welcome-dialog-last-shown-version='999'
disable-user-extensions=true
enabled-extensions=@as []

[org/gnome/desktop/session]
idle-delay=uint32 0

[org/gnome/desktop/screensaver]
lock-enabled=false
idle-activation-enabled=false

[org/gnome/desktop/notifications]
show-banners=false
EOF

# Both buses let anyone in and start nothing: the shell's peers (logind,
# accounts, the calendar) are then missing, which it takes in its stride.
bus_config() {
  cat <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$tmp/$1_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
EOF
}
for bus in system session; do
  bus_config $bus >"$tmp/$bus.conf"
  dbus-daemon --config-file="$tmp/$bus.conf" --nofork --nopidfile --print-address=5 5>"$tmp/$bus.address" \
    2>"$tmp/$bus.log" &
  pids+=($!)
done
for _ in $(seq 100); do [ -s "$tmp/system.address" ] && [ -s "$tmp/session.address" ] && break; sleep 0.05; done
[ -s "$tmp/session.address" ] && [ -s "$tmp/system.address" ] || skip "no bus: $(cat "$tmp"/*.log)"
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$tmp/system.address")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/session.address")
export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS

screens=(--virtual-monitor 1280x800)
[ "$monitors" = 2 ] && screens+=(--virtual-monitor 1280x800)
GSETTINGS_BACKEND=keyfile XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
  gnome-shell --wayland --headless "${screens[@]}" --wayland-display=wayland-kivo \
  >"$tmp/shell.log" 2>&1 &
shell=$!
pids+=($shell)
helper() {
  tail -n 20 "$tmp/shell.log" >&2
  skip "$*"
}

# The XWayland's display, as mutter announces it.
display=
for _ in $(seq 200); do
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$tmp/shell.log" | head -n1)
  [ -n "$display" ] && break
  kill -0 $shell 2>/dev/null || helper "gnome-shell stopped"
  sleep 0.05
done
[ -n "$display" ] || helper "gnome-shell announced no X display"
export WAYLAND_DISPLAY=wayland-kivo DISPLAY=$display
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
[ -n "$XAUTHORITY" ] && export XAUTHORITY

/usr/bin/python3 "$here/support/gnome_session.py" serve "$tmp/input" >"$tmp/helper.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  [ -S "$tmp/input" ] && break
  kill -0 "${pids[-1]}" 2>/dev/null || { cat "$tmp/helper.log" >&2; helper "the session's helper stopped"; }
  sleep 0.05
done
[ -S "$tmp/input" ] || helper "the session's helper did not start"
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break; sleep 0.05; done
xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || helper "the XWayland $DISPLAY did not come up"

printf '#!/bin/sh\nexec /usr/bin/python3 %s %s shot "$@"\n' "$here/support/gnome_session.py" "$tmp/input" >"$tmp/shot"
printf '#!/bin/sh\nexec /usr/bin/python3 %s %s "$@"\n' "$here/support/gnome_session.py" "$tmp/input" >"$tmp/pointer"
chmod +x "$tmp/shot" "$tmp/pointer"
export KIVO_TEST_COMPOSITOR=gnome KIVO_TEST_SHOT=$tmp/shot KIVO_TEST_POINTER=$tmp/pointer
[ "$monitors" = 2 ] && export KIVO_TEST_MONITORS=2
unset KIVO_GNOME_INSIDE
status=0
"$@" || status=$?
exit $status
