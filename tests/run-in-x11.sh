#!/usr/bin/env bash
# Runs a command on a private virtual X display with a private session bus.
#   run-in-x11.sh [--composite] [--wm] [--tray] -- command args...
# --composite starts a compositing manager, --wm a window manager, --tray an
# XEmbed system tray (a panel along the top edge). KIVO_X11_SCREEN sets the
# screen's size and depth (default 1280x800x24).
set -euo pipefail
composite=0 wm=0 tray=0
while [ $# -gt 0 ]; do
  case "$1" in
    --composite) composite=1 ;;
    --wm) wm=1 ;;
    --tray) tray=1 ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 5 -screen 0 "${KIVO_X11_SCREEN:-1280x800x24}" -noreset -nolisten tcp +extension Composite 5>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11
if [ "$wm" = 1 ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
fi
if [ "$composite" = 1 ]; then
  xcompmgr >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  export KIVO_TEST_COMPOSITED=1
fi
if [ "$tray" = 1 ]; then
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true --expand false \
    >"$tmp/trayer.log" 2>&1 &
  pids+=($!)
  sleep 0.5
fi
dbus-run-session -- "$@"
