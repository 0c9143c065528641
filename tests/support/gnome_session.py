#!/usr/bin/python3
"""The screen shots and the pointer of a headless GNOME Shell, for its runner.

  gnome_session.py serve SOCKET   holds a remote-desktop session of mutter and
                                  answers the commands below on SOCKET
  gnome_session.py SOCKET shot FILE.png
  gnome_session.py SOCKET move X Y | press [B] | release [B] | click [B]

A virtual pointer lives only as long as the session that made it (and lets
its buttons go when it ends), so one process holds it for the whole run and
each command is a line to it. The shell takes screen shots only for the
screen-shot tool, known by its bus name: the server owns that name.
"""
import socket
import sys

SHOT_NAME = "org.gnome.Screenshot"
BUTTONS = {"1": 0x110, "2": 0x112, "3": 0x111}  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT


def ask(path, words):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.connect(path)
        s.sendall((" ".join(words) + "\n").encode())
        answer = s.makefile().readline().strip()
    if answer != "ok":
        print(answer or "no answer", file=sys.stderr)
        return 1
    return 0


class Session:
    def __init__(self):
        from gi.repository import Gio, GLib

        self.Gio, self.GLib = Gio, GLib
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.wait_for_name("org.gnome.Mutter.RemoteDesktop")
        self.wait_for_name("org.gnome.Shell.Screenshot")
        reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (SHOT_NAME, 4)))
        if reply[0] != 1:
            raise RuntimeError(f"cannot own {SHOT_NAME}")
        (self.path,) = self.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                                 "org.gnome.Mutter.RemoteDesktop", "CreateSession", None)
        self.remote("Start")
        # The seat has a keyboard (and windows the keyboard focus) only once
        # the session's virtual one has typed: a shift key, which types
        # nothing.
        self.remote("NotifyKeyboardKeysym", "(ub)", (0xFFE1, True))
        self.remote("NotifyKeyboardKeysym", "(ub)", (0xFFE1, False))
        self.hide_overview()
        # Motion is relative (an absolute one needs a screen cast stream and
        # so PipeWire): from the bottom right corner of the primary monitor,
        # where the pointer starts (a move off every monitor stops at the edge
        # of the monitor it was on) and where no hot corner is.
        self.x, self.y = self.primary_corner()
        self.remote("NotifyPointerMotionRelative", "(dd)", (100000.0, 100000.0))

    def call(self, name, path, interface, method, args, timeout=10000):
        return self.bus.call_sync(name, path, interface, method, args, None, 0, timeout, None).unpack()

    def wait_for_name(self, name):
        for _ in range(200):
            (has,) = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", self.GLib.Variant("(s)", (name,)))
            if has:
                return
            self.GLib.usleep(50000)
        raise RuntimeError(f"{name} did not appear")

    def remote(self, method, signature=None, args=None):
        value = self.GLib.Variant(signature, args) if signature else None
        self.call("org.gnome.Mutter.RemoteDesktop", self.path, "org.gnome.Mutter.RemoteDesktop.Session",
                  method, value)

    def shell_property(self, name, value=None):
        if value is None:
            (v,) = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                             self.GLib.Variant("(ss)", ("org.gnome.Shell", name)))
            return v
        self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
                  self.GLib.Variant("(ssv)", ("org.gnome.Shell", name, value)))

    def hide_overview(self):
        # The session starts in the overview, which covers every window.
        for _ in range(200):
            if self.shell_property("OverviewActive"):
                break
            self.GLib.usleep(50000)
        for _ in range(200):
            self.shell_property("OverviewActive", self.GLib.Variant("b", False))
            self.GLib.usleep(100000)
            if not self.shell_property("OverviewActive"):
                return
        raise RuntimeError("the overview stays")

    def primary_corner(self):
        # (serial, monitors, logical monitors, properties); a monitor is
        # (names, modes, properties), a logical one (x, y, scale, transform,
        # primary, its monitors' names, properties).
        _, monitors, logical, _ = self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                            "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None)
        modes = {tuple(names): next(m for m in modes if m[6].get("is-current")) for names, modes, _ in monitors}
        x, y, scale, _, _, names, _ = next(m for m in logical if m[4])
        mode = modes[tuple(names[0])]
        return x + round(mode[1] / scale) - 1, y + round(mode[2] / scale) - 1

    def move(self, x, y):
        self.remote("NotifyPointerMotionRelative", "(dd)", (float(x - self.x), float(y - self.y)))
        self.x, self.y = x, y

    def button(self, code, pressed):
        self.remote("NotifyPointerButton", "(ib)", (code, pressed))

    def shot(self, path):
        ok, _ = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "Screenshot",
                          self.GLib.Variant("(bbs)", (False, False, path)))
        if not ok:
            raise RuntimeError("the shell took no screen shot")

    def run(self, words):
        what, args = words[0], words[1:]
        if what == "shot" and len(args) == 1:
            self.shot(args[0])
        elif what == "move" and len(args) == 2:
            self.move(int(args[0]), int(args[1]))
        elif what in ("press", "release", "click") and len(args) <= 1:
            code = BUTTONS[args[0] if args else "1"]
            if what != "release":
                self.button(code, True)
            if what != "press":
                self.button(code, False)
        else:
            raise ValueError("unknown command: " + " ".join(words))


def serve(path):
    session = Session()
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path + ".new")
    server.listen(4)
    # The runner waits for the socket's name: it is there once all is set.
    import os

    os.rename(path + ".new", path)
    while True:
        connection, _ = server.accept()
        with connection:
            line = connection.makefile().readline().split()
            try:
                session.run(line)
                answer = "ok"
            except Exception as e:  # the caller reads why
                answer = f"failed: {e}"
            connection.sendall((answer + "\n").encode())


def main(argv):
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
        return 0
    if len(argv) >= 3:
        return ask(argv[1], argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
