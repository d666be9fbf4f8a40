#!/usr/bin/python3
"""What a screen reader hears of a run of the real program, through AT-SPI.

Starts a private X server (Xvfb), the program on it with the accessibility bridge on, and listens
on the accessibility bus as a screen reader does. Keys go in through the X server (xdotool): F5,
a wrong key, the line's keys as the program names them, to the run's end. Each announcement (a
notification shown, with its name) must come: the start with the line and its first key, the miss
with the expected key, the next line, the result line; and the status text must not be renamed by
the clock. Run inside a session bus of its own (dbus-run-session), which the accessibility bus
then starts on.

Usage: check_announcements.py PROGRAM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Run:
    def __init__(self, program):
        self.program = program
        self.home = tempfile.mkdtemp(prefix="lorvan-a11y-")
        self.processes = []
        self.heard = []          # (event type, role name, object name at the event)
        self.status_renames = 0  # name changes of the status text while the clock runs
        self.clock_running = False

    # ---- processes -----------------------------------------------------------------------
    def start_display(self):
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                   "1024x768x24", "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        self.processes.append(server)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()

    def start_program(self):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.home, "XDG_CONFIG_HOME": self.home + "/config",
                    "XDG_DATA_HOME": self.home + "/data", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "QT_ACCESSIBILITY": "1", "LANG": "ja_JP.UTF-8"})
        self.lorvan = subprocess.Popen([self.program], env=env)
        self.processes.append(self.lorvan)

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.display),
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # ---- the accessibility bus ---------------------------------------------------------------
    def on_event(self, event):
        try:
            role = event.source.getRoleName()
            name = event.source.name or ""
        except Exception:
            return
        if event.type.startswith("object:state-changed:showing"):
            if event.detail1 and role == "notification":
                self.heard.append(name)
        elif self.clock_running and "タイプ" in name:
            # The status text ("<title> 1/3  5秒  12タイプ") renamed.
            self.status_renames += 1

    def pump(self, seconds):
        """Lets the events arrive for a while."""
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.01)

    def find(self, predicate, root=None, depth=0):
        if root is None:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.get_process_id() == self.lorvan.pid:
                    return self.find(predicate, app)
            return None
        if predicate(root):
            return root
        if depth > 12:
            return None
        for child in root:
            if child is None:
                continue
            found = self.find(predicate, child, depth + 1)
            if found is not None:
                return found
        return None

    def wait_for(self, count, seconds=10):
        end = time.monotonic() + seconds
        while len(self.heard) < count and time.monotonic() < end:
            self.pump(0.05)
        return len(self.heard) >= count


def key_for(name):
    """The xdotool key that types what the window names as the next key."""
    keys = {" ": "space", "Spase": "space", "Space": "space", "-": "minus", ",": "comma", ".": "period", "/": "slash",
            ";": "semicolon", ":": "colon", "@": "at", "[": "bracketleft", "]": "bracketright"}
    if len(name) == 1 and name.isalpha():
        return name.lower()
    return keys.get(name, name)


def main():
    if len(sys.argv) != 2:
        fail(__doc__)
    run = Run(sys.argv[1])
    try:
        run.start_display()
        pyatspi.Registry.registerEventListener(
            run.on_event, "object:state-changed:showing", "object:property-change:accessible-name")
        run.start_program()
        window = None
        end = time.monotonic() + 30
        while window is None and time.monotonic() < end:
            run.pump(0.2)
            window = run.find(lambda a: a.getRoleName() == "frame")
        if window is None:
            fail("the program's window never reached the accessibility bus")
        run.xdotool("search", "--sync", "--pid", str(run.lorvan.pid))
        wid = subprocess.run(["xdotool", "search", "--pid", str(run.lorvan.pid)], capture_output=True,
                             text=True, env=dict(os.environ, DISPLAY=run.display)).stdout.split()
        if not wid:
            fail("no X window of the program")
        run.xdotool("windowactivate", "--sync", wid[-1])
        run.xdotool("windowfocus", "--sync", wid[-1])
        run.pump(0.5)

        run.xdotool("key", "F5")
        if not run.wait_for(1):
            fail("nothing was announced at F5")
        start = run.heard[0]
        print("F5:", start, flush=True)
        if not start.startswith("練習開始。") or "最初のキーは " not in start:
            fail("the start announcement lacks the line or its first key: " + start)
        first_key = start.rsplit("最初のキーは ", 1)[1]
        line = start[len("練習開始。"):start.rindex("。最初のキーは")]
        if not line.strip():
            fail("the start announcement names no line: " + start)

        wrong = "q" if key_for(first_key) != "q" else "z"
        run.xdotool("key", wrong)
        if not run.wait_for(2):
            fail("a miss was not announced")
        print("miss:", run.heard[1], flush=True)
        if run.heard[1] != "ミス。キーは " + first_key:
            fail("the miss announcement is not 'miss' and the expected key: " + run.heard[1])

        # The clock ticks three times; the status text keeps its name meanwhile.
        run.clock_running = True
        run.pump(3.5)
        run.clock_running = False
        if run.status_renames:
            fail("the status text was renamed %d times by the clock" % run.status_renames)

        # The line to its end, key by key as the window names them (the edit box's name).
        def next_key():
            box = run.find(lambda a: a.getRoleName() == "text")
            return box.name if box is not None else ""
        count = len(run.heard)
        for _ in range(2000):
            if any(h.startswith("次の行。") for h in run.heard[count:]) or \
                    any(h.startswith("ミス:") for h in run.heard[count:]):
                break
            key = next_key()
            if not key:
                fail("the edit box names no next key")
            if os.environ.get("LORVAN_A11Y_TRACE"):
                print("key", repr(key), flush=True)
            run.xdotool("key", key_for(key))
            run.pump(0.05)
        rest = run.heard[count:]
        print("after the line:", rest[-1] if rest else "(nothing)")
        if not rest:
            fail("the end of the line announced nothing")
        if rest[-1].startswith("次の行。"):
            if "最初のキーは " not in rest[-1]:
                fail("the next line's announcement lacks its first key: " + rest[-1])
        # Stopping announces the result line.
        count = len(run.heard)
        run.xdotool("key", "Escape")
        if not run.wait_for(count + 1):
            fail("the run's end announced nothing")
        print("end:", run.heard[-1])
        if not run.heard[-1].startswith("ミス:"):
            fail("the run's end did not announce the result line: " + run.heard[-1])
        print("PASS: %d announcements heard" % len(run.heard))
    finally:
        run.stop()


if __name__ == "__main__":
    main()
