#!/usr/bin/env bash
# Runs a command on a private virtual X display with a private session bus.
#   run-in-x11.sh [--composite] [--wm[=NAME]] [--tray] [--panel] [--monitors=2] -- command args...
# --wm starts a window manager: openbox (plain --wm), xfwm4 or metacity.
# --composite starts a compositing manager: xfwm4's own under xfwm4, else
# xcompmgr. --tray starts an XEmbed system tray (a panel along the top edge),
# --panel the XFCE panel with its status tray (XEmbed and StatusNotifierItem)
# along the top edge. The window manager's name is in KIVO_TEST_WM.
# KIVO_X11_SCREEN sets the screen's size and depth (default 1280x800x24).
# --monitors=2 runs Xorg with the dummy video driver instead of Xvfb, with
# two RandR outputs of 1280x800 side by side (GDK sees two monitors, which
# Xvfb never shows); where Xorg cannot run it says why and exits with 77,
# which the tests count as skipped. KIVO_TEST_MONITORS then holds 2.
set -euo pipefail
composite=0 wm=none tray=0 panel=0 monitors=1
while [ $# -gt 0 ]; do
  case "$1" in
    --composite) composite=1 ;;
    --wm) wm=openbox ;;
    --wm=*) wm=${1#--wm=} ;;
    --tray) tray=1 ;;
    --panel) panel=1 ;;
    --monitors=*) monitors=${1#--monitors=} ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done
case "$wm" in
  none | openbox | xfwm4 | metacity) ;;
  *) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac
case "$monitors" in
  1 | 2) ;;
  *) echo "monitors: 1 or 2" >&2; exit 2 ;;
esac
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # Bus services (xfconfd) may still be writing their settings as they go.
  rm -rf "$tmp" 2>/dev/null || { sleep 0.5; rm -rf "$tmp" 2>/dev/null; } || true
}
trap cleanup EXIT
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
if [ "$monitors" = 2 ]; then
  command -v Xorg >/dev/null || skip "no Xorg (package xserver-xorg-core)"
  command -v xrandr >/dev/null || skip "no xrandr (package x11-xserver-utils)"
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || skip "no dummy video driver (package xserver-xorg-video-dummy)"
  printf '%s\n' 'Section "ServerFlags"' '  Option "AutoAddDevices" "false"' '  Option "DontVTSwitch" "true"' \
    'EndSection' 'Section "Device"' '  Identifier "dummy"' '  Driver "dummy"' '  VideoRam 65536' 'EndSection' \
    'Section "Monitor"' '  Identifier "monitor"' '  HorizSync 5.0 - 1000.0' '  VertRefresh 5.0 - 200.0' \
    'EndSection' 'Section "Screen"' '  Identifier "screen"' '  Device "dummy"' '  Monitor "monitor"' \
    '  DefaultDepth 24' '  SubSection "Display"' '    Depth 24' '    Virtual 2560 1024' '  EndSubSection' \
    'EndSection' >"$tmp/xorg.conf"
  Xorg -noreset -nolisten tcp -config "$tmp/xorg.conf" -logfile "$tmp/xorg.log" +extension Composite \
    -displayfd 5 5>"$tmp/display" 2>"$tmp/xorg.err" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
  [ -s "$tmp/display" ] || skip "Xorg did not start: $(grep -h -m1 -e Fatal -e '(EE)' "$tmp/xorg.err" 2>/dev/null)"
  export DISPLAY=":$(head -n1 "$tmp/display")"
  { xrandr --addmode DUMMY1 1280x800 &&
    xrandr --output DUMMY0 --mode 1280x800 --pos 0x0 --primary --output DUMMY1 --mode 1280x800 --pos 1280x0; } \
    >/dev/null 2>&1 || skip "the dummy driver gave no second output"
  # A full query makes the server take the new outputs into what GDK asks
  # for (the current resources, never probed again otherwise).
  xrandr >/dev/null 2>&1
  export KIVO_TEST_MONITORS=2
else
  Xvfb -displayfd 5 -screen 0 "${KIVO_X11_SCREEN:-1280x800x24}" -noreset -nolisten tcp +extension Composite 5>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
  [ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$tmp/display")"
fi
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 KIVO_TEST_WM=$wm

# The session bus comes first: the XFCE programs keep their settings in a
# bus service (xfconfd), here in a private folder.
mkdir -p "$tmp/xdg"
XDG_CONFIG_HOME="$tmp/xdg" dbus-daemon --session --fork --nopidfile --print-address=6 --print-pid=7 \
  6>"$tmp/bus" 7>"$tmp/bus.pid" 2>/dev/null
pids+=("$(head -n1 "$tmp/bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
export DBUS_SESSION_BUS_ADDRESS

# Waits until a window manager has announced itself on the root window.
wait_for_wm() {
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "the window manager $wm did not start" >&2
}

wm_composites=0
case "$wm" in
  openbox)
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!) ;;
  xfwm4)
    [ "$composite" = 1 ] && wm_composites=1
    if [ "$wm_composites" = 1 ]; then mode=on; else mode=off; fi
    XDG_CONFIG_HOME="$tmp/xdg" xfwm4 --compositor=$mode --sm-client-disable >"$tmp/wm.log" 2>&1 &
    pids+=($!) ;;
  metacity)
    metacity --sm-disable >"$tmp/wm.log" 2>&1 &
    pids+=($!) ;;
esac
if [ "$wm" != none ]; then
  wait_for_wm
  sleep 0.3
fi
if [ "$composite" = 1 ]; then
  if [ "$wm_composites" = 0 ]; then
    xcompmgr >/dev/null 2>&1 &
    pids+=($!)
  fi
  sleep 0.5
  export KIVO_TEST_COMPOSITED=1
fi
if [ "$tray" = 1 ]; then
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true --expand false \
    >"$tmp/trayer.log" 2>&1 &
  pids+=($!)
  sleep 0.5
fi
if [ "$panel" = 1 ]; then
  # One panel along the top edge holding the status tray only.
  mkdir -p "$tmp/xdg/xfce4/xfconf/xfce-perchannel-xml"
  cat >"$tmp/xdg/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
  XDG_CONFIG_HOME="$tmp/xdg" xfce4-panel --sm-client-disable >"$tmp/panel.log" 2>&1 &
  pids+=($!)
  sleep 1.5
fi
"$@"
