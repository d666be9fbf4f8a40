"""The X server of the benchmarks that drive windows: one Xvfb on a free display, and a session bus
of its own, so that nothing is started on the display behind the benchmark's back."""
import subprocess
import time
from pathlib import Path


def free_display():
    for n in range(90, 200):
        if not Path(f"/tmp/.X{n}-lock").exists() and not Path(f"/tmp/.X11-unix/X{n}").exists():
            return f":{n}"
    raise SystemExit("no free X display number")


def start_xvfb(display):
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = Path(f"/tmp/.X11-unix/X{display[1:]}")
    for _ in range(100):
        if socket.exists():
            return server
        time.sleep(0.05)
    server.kill()
    raise SystemExit("Xvfb did not start")


def start_session_bus(folder):
    """A D-Bus session bus in folder, as a desktop session has one: returns the daemon and its
    address. Without a bus, a Qt program's first start on a display has libdbus autolaunch one
    (dbus-launch), which outlives the program, keeps its output open and leaves an input-only
    window on the display."""
    address = f"unix:path={Path(folder) / 'bus'}"
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                               f"--address={address}", "--print-address"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if not daemon.stdout.readline().strip():
        daemon.kill()
        raise SystemExit("dbus-daemon did not start")
    return daemon, address
