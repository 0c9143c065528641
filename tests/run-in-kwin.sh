#!/usr/bin/env bash
# Runs a command in a headless KWin Wayland session with its XWayland, on a
# private session bus in a private runtime folder, each output showing a
# desktop of #1060C0.
#   run-in-kwin.sh [--monitors=2] -- command args...
# The screen is one output of 1280x800; --monitors=2 gives two side by side
# (KIVO_TEST_MONITORS then holds 2). The command gets WAYLAND_DISPLAY,
# DISPLAY (KWin's XWayland), KIVO_TEST_COMPOSITOR=kwin and the two commands
# of tests/support/compositor_probe.h: KIVO_TEST_SHOT (KWin's ScreenShot2
# bus interface) and KIVO_TEST_POINTER (KWin's fake-input protocol, which
# reaches native Wayland windows and XWayland's alike). They and the
# desktop are small programs in tests/support/, built here on each start (a
# fraction of a second, while KWin starts) so that the runner needs no build
# tree. KWin runs as root as well as for a normal user. Where it cannot
# start this says why and exits with 77, which the tests count as skipped.
set -euo pipefail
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
[ $# -gt 0 ] || { echo "usage: $0 [--monitors=2] -- command args..." >&2; exit 2; }
support=$(cd "$(dirname "$0")/support" && pwd)
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
kwin=$(command -v kwin_wayland) || skip "no kwin_wayland (package kwin-wayland)"
protocol=/usr/share/plasma-wayland-protocols/fake-input.xml
[ -e "$protocol" ] || skip "no fake-input protocol (package plasma-wayland-protocols)"
command -v Xwayland >/dev/null || skip "no Xwayland (package xwayland)"

tmp=$(mktemp -d)
chmod 700 "$tmp"
pids=() bus_pid=
cleanup() {
  # Last started, first stopped: the pointer's client before KWin, which
  # takes its XWayland along. The bus, no child of ours, goes last.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || continue
    for _ in $(seq 100); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.02; done
    kill -9 "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/run" "$tmp/bin" "$tmp/config" "$tmp/data" "$tmp/cache"

# The helpers build while KWin starts.
(
  cd "$tmp/bin"
  wayland-scanner client-header "$protocol" fake-input-client-protocol.h
  wayland-scanner private-code "$protocol" fake-input-protocol.c
  # shellcheck disable=SC2046
  cc -O1 -I. -o kwin_pointer "$support/kwin_pointer.c" fake-input-protocol.c $(pkg-config --cflags --libs wayland-client)
  # shellcheck disable=SC2046
  cc -O1 -o kwin_shot "$support/kwin_shot.c" $(pkg-config --cflags --libs gio-unix-2.0 gdk-pixbuf-2.0)
  # shellcheck disable=SC2046
  cc -O1 -o kwin_desktop "$support/kwin_desktop.c" $(pkg-config --cflags --libs gtk+-3.0 gtk-layer-shell-0)
) >"$tmp/build.log" 2>&1 &
build=$!

# The installed program carries a file capability, which a sandbox that
# lacks it refuses to start; a copy has none. The name must stay: KWin's Qt
# platform plugin serves only a program of that name.
cp "$kwin" "$tmp/bin/kwin_wayland"
# No animations: a window is in its place when it is shown.
printf '[KDE]\nAnimationDurationFactor=0\n' >"$tmp/config/kdeglobals"

dbus-daemon --session --fork --nopidfile --print-address=6 --print-pid=7 6>"$tmp/bus" 7>"$tmp/bus.pid" 2>/dev/null
bus_pid=$(head -n1 "$tmp/bus.pid")
bus=$(head -n1 "$tmp/bus")

# KWin starts the programs named after its options once Wayland and
# XWayland are up: this one tells the runner where they are.
printf '#!/bin/sh\nprintf "%%s\\n%%s\\n" "$DISPLAY" "$XAUTHORITY" >%s/session.tmp && mv %s/session.tmp %s/session\n' \
  "$tmp" "$tmp" "$tmp" >"$tmp/bin/session-up"
chmod +x "$tmp/bin/session-up"
socket=wayland-kivo
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u GDK_BACKEND XDG_RUNTIME_DIR="$tmp/run" \
  XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
  DBUS_SESSION_BUS_ADDRESS="$bus" NO_AT_BRIDGE=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
  "$tmp/bin/kwin_wayland" --virtual --xwayland --no-lockscreen --no-global-shortcuts --no-kactivities \
  --width 1280 --height 800 --output-count "$monitors" --socket "$socket" "$tmp/bin/session-up" \
  >"$tmp/kwin.log" 2>&1 &
pids+=($!)
kwin_pid=$!
for _ in $(seq 400); do
  [ -s "$tmp/session" ] && break
  kill -0 "$kwin_pid" 2>/dev/null || break
  sleep 0.05
done
[ -s "$tmp/session" ] ||
  skip "KWin did not start: $(grep -v -e '^\s*$' "$tmp/kwin.log" | tail -n 3 | tr '\n' ' ')"
wait "$build" || skip "the session's helpers did not build: $(tail -n 3 "$tmp/build.log" | tr '\n' ' ')"

# A whole path: the programs under test often get runtime folders of their own.
export XDG_RUNTIME_DIR="$tmp/run" WAYLAND_DISPLAY="$tmp/run/$socket" DBUS_SESSION_BUS_ADDRESS=$bus
DISPLAY=$(sed -n 1p "$tmp/session")
export DISPLAY
xauthority=$(sed -n 2p "$tmp/session")
if [ -n "$xauthority" ]; then export XAUTHORITY=$xauthority; else unset XAUTHORITY; fi
# Starts one of the session's helpers, which says "ready" once it is.
start_helper() {
  local name=$1 failure=$2
  shift 2
  "$@" >"$tmp/$name" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q ready "$tmp/$name" 2>/dev/null && return 0
    sleep 0.02
  done
  skip "$failure: $(cat "$tmp/$name")"
}
start_helper hold "KWin gave no fake pointer" "$tmp/bin/kwin_pointer" hold
# A plain desktop, the colour of the other sessions' own.
start_helper desktop "the desktop did not come up" "$tmp/bin/kwin_desktop" 1060C0

# The commands find the session however the test has changed its own
# environment (a test may run its peers on a bus of their own).
printf '#!/bin/sh\nDBUS_SESSION_BUS_ADDRESS="%s" exec %s/bin/kwin_shot "$@"\n' "$bus" "$tmp" >"$tmp/bin/shot"
printf '#!/bin/sh\nWAYLAND_DISPLAY="%s" KIVO_KWIN_POINTER_AT=%s/pointer-at exec %s/bin/kwin_pointer "$@"\n' \
  "$WAYLAND_DISPLAY" "$tmp" "$tmp" >"$tmp/bin/pointer"
chmod +x "$tmp/bin/shot" "$tmp/bin/pointer"
# From a known place on, every move is a mouse's step.
"$tmp/bin/pointer" move 640 400
export KIVO_TEST_COMPOSITOR=kwin KIVO_TEST_SHOT="$tmp/bin/shot" KIVO_TEST_POINTER="$tmp/bin/pointer"
export NO_AT_BRIDGE=1
unset GDK_BACKEND
[ "$monitors" = 2 ] && export KIVO_TEST_MONITORS=2
status=0
"$@" || status=$?
exit "$status"
