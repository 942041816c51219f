#!/usr/bin/env python3
"""Start-up time of Korvan against a light peer program (QSpeakers).

Each run starts the program under its own Xvfb display with a fresh, empty
home folder and measures from the moment the process is started until its
first window content reaches the screen (the first large X damage report).
The two programs alternate, ten runs each by default. The peer is installed
with apt-get when missing; it is only started and timed.

Usage: bench/startup_vs_peer.py [--runs N] [--korvan build/korvan] [--shots DIR]
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PEER = "qspeakers"
MIN_AREA = 200 * 200  # a window's first flush, not a cursor or a border


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", XRectangle), ("geometry", XRectangle)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", XDamageNotifyEvent), ("pad", ctypes.c_long * 24)]


def load(name):
    path = ctypes.util.find_library(name)
    if not path:
        sys.exit(f"lib{name} is missing (apt-get install lib{name.lower()}1 or its package)")
    return ctypes.CDLL(path)


def ensure_installed(command, package):
    if shutil.which(command):
        return
    print(f"installing {package} with apt-get", flush=True)
    subprocess.run(["apt-get", "install", "-y", "-q", package], check=True,
                   stdout=subprocess.DEVNULL)
    if not shutil.which(command):
        sys.exit(f"{command} not found after installing {package}")


class Screen:
    """An Xvfb display and a damage watch on its root window."""

    def __init__(self, number):
        self.name = f":{number}"
        self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x11 = load("X11")
        self.xd = load("Xdamage")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                  ctypes.POINTER(ctypes.c_int)]
        self.xd.XDamageCreate.restype = ctypes.c_ulong
        self.xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        deadline = time.monotonic() + 10
        self.dpy = None
        while not self.dpy and time.monotonic() < deadline:
            self.dpy = self.x11.XOpenDisplay(self.name.encode())
            if not self.dpy:
                time.sleep(0.05)
        if not self.dpy:
            sys.exit(f"cannot open display {self.name}")
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.xd.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            sys.exit("the X server has no DAMAGE extension")
        self.damage_event = base.value  # XDamageNotify is event 0 of the extension
        # Raw rectangles: every drawing request is reported on its own.
        self.xd.XDamageCreate(self.dpy, self.x11.XDefaultRootWindow(self.dpy), 0)
        self.x11.XSync(self.dpy, 0)
        self.fd = self.x11.XConnectionNumber(self.dpy)
        self.drain()

    def drain(self):
        ev = XEvent()
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, ctypes.byref(ev))

    def wait_first_paint(self, timeout):
        ev = XEvent()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.x11.XPending(self.dpy):
                self.x11.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == self.damage_event:
                    a = ev.damage.area
                    if a.width * a.height >= MIN_AREA:
                        return time.monotonic()
            select.select([self.fd], [], [], 0.002)
        return None

    def close(self):
        self.server.terminate()
        self.server.wait()


def time_start(screen, command, shots, label, run):
    home = tempfile.mkdtemp(prefix="startup-home-")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "DISPLAY": screen.name,
           "QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": home, "LANG": os.environ.get("LANG", "C.UTF-8")}
    screen.drain()
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, cwd=home, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    painted = screen.wait_first_paint(30)
    if painted and shots:
        time.sleep(0.3)
        subprocess.run(["import", "-display", screen.name, "-window", "root",
                        os.path.join(shots, f"{label}-{run}.png")], check=False)
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    shutil.rmtree(home, ignore_errors=True)
    return None if painted is None else (painted - start) * 1000.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--korvan", default=os.path.join(here, "..", "build", "korvan"))
    parser.add_argument("--shots", help="folder for a screenshot of each run")
    parser.add_argument("--display", type=int, default=97)
    args = parser.parse_args()
    if not os.access(args.korvan, os.X_OK):
        sys.exit(f"{args.korvan} is not built (make build)")
    ensure_installed("Xvfb", "xvfb")
    ensure_installed(PEER, PEER)
    if args.shots:
        ensure_installed("import", "imagemagick")
        os.makedirs(args.shots, exist_ok=True)

    screen = Screen(args.display)
    programs = [("korvan", [os.path.abspath(args.korvan)]), (PEER, [shutil.which(PEER)])]
    times = {label: [] for label, _ in programs}
    try:
        for run in range(args.runs):
            # Alternate which one goes first, so neither always meets a warmer cache.
            order = programs if run % 2 == 0 else programs[::-1]
            for label, command in order:
                ms = time_start(screen, command, args.shots, label, run)
                times[label].append(ms)
                print(f"run {run + 1:2d}  {label:10s} {'no paint' if ms is None else f'{ms:7.1f} ms'}",
                      flush=True)
    finally:
        screen.close()
    print()
    for label, values in times.items():
        ok = [v for v in values if v is not None]
        if not ok:
            print(f"{label:10s} never painted")
            continue
        print(f"{label:10s} median {statistics.median(ok):7.1f} ms  min {min(ok):7.1f}  max {max(ok):7.1f}"
              f"  ({len(ok)} of {len(values)} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
