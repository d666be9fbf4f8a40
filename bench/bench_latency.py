#!/usr/bin/env python3
"""Keystroke latency benchmark: a key sent with XTest to the first change of the window's pixels.

Runs the latency tool (shared/tools/lat.c) against Lorvan, the floor (a bare Qt window whose one
label echoes the keys, shared/tools/echo-floor.cpp) and, when it is installed, TIPP10 (Debian
packages tipp10 and libqt6sql6-sqlite, started with the home of a returning user), alternating
between them on one Xvfb server. Lorvan types a short question of its own again and again with
records on, so every run ends with the record log and the statistics written; each of its lines
(and of TIPP10's lesson) is a new text, the same keys in another order; --slow-fsync adds a
delay to every fsync/fdatasync of Lorvan (an LD_PRELOAD shim), as a data folder on a slow device.

Prints, per moment of a run, the median and 99th percentile of press -> first damage (ms) and of
the program's CPU time per key, with Lorvan's ratios to the floor and to TIPP10, a 90 % bootstrap
interval of each ratio, and the number of keys behind each median. Absolute figures move by a
third between runs on a shared machine; compare within one run, and read a ratio whose interval
spans 1 as a tie.

Usage: bench/bench_latency.py [--build BUILD] [--runs 60] [--slow-fsync MS] [--baseline BUILD]
The build folder must hold the target Lorvan (RelWithDebInfo); the tools are built into
BUILD/bench/latency.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tarfile
import sqlite3
import tempfile
import time
from pathlib import Path

from xvfb import free_display, start_xvfb

HERE = Path(__file__).resolve().parent
SHARED_TOOLS = HERE.parent.parent / "shared/tools"

# The syllables of a line and the keys that type them in romaji. The first line is LINE_TEXT;
# each line after it starts one syllable later, so every line end puts a new text up, as in a
# real question, and every line takes the same keys in another order.
SYLLABLES = [("あ", "a"), ("い", "i"), ("う", "u"), ("え", "e"), ("お", "o"),
             ("か", "ka"), ("き", "ki"), ("く", "ku"), ("け", "ke"), ("こ", "ko")]
LINE_TEXT = "".join(text for text, _ in SYLLABLES)
LINE_KEYS = "".join(keys for _, keys in SYLLABLES)
LINES_PER_RUN = 4
# TIPP10 types one lesson a round and starts it with clicks, so it has one first key and one run
# end a round; its lesson has more lines than Lorvan's question, so its line ends do not rest on
# a handful of keys.
TIPP10_LINES = 8
# --long-line: one line of LINE_TEXT this many times (about a megabyte in CP932), and the keys
# typed into it per run.
LONG_LINE_REPEATS = 52429
LONG_LINE_KEYS = 150


def question_line(n):
    """Line `n` of a question (text, keys): LINE_TEXT begun `n` syllables later."""
    shift = n % len(SYLLABLES)
    turned = SYLLABLES[shift:] + SYLLABLES[:shift]
    return "".join(text for text, _ in turned), "".join(keys for _, keys in turned)


def newer(target, *sources):
    return target.exists() and all(target.stat().st_mtime >= s.stat().st_mtime for s in sources)


def build_tools(out):
    """The latency tool, the echo floor and the fsync shim, built once into `out`."""
    out.mkdir(parents=True, exist_ok=True)
    lat, floor, shim = out / "lat", out / "echo_floor", out / "slow_fsync.so"
    if not newer(lat, SHARED_TOOLS / "lat.c"):
        subprocess.run(["gcc", "-O2", "-o", str(lat), str(SHARED_TOOLS / "lat.c"),
                        "-lX11", "-lXtst", "-lXdamage", "-lXfixes"], check=True)
    if not newer(floor, SHARED_TOOLS / "echo-floor.cpp"):
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], check=True,
                               capture_output=True, text=True).stdout.split()
        subprocess.run(["g++", "-O2", "-fPIC", "-std=c++17", "-o", str(floor),
                        str(SHARED_TOOLS / "echo-floor.cpp")] + flags, check=True)
    if not newer(shim, HERE / "latency/slow_fsync.c"):
        subprocess.run(["gcc", "-O2", "-shared", "-fPIC", "-o", str(shim),
                        str(HERE / "latency/slow_fsync.c"), "-ldl"], check=True)
    return lat, floor, shim


def lay_out_lorvan(build, folder, long_line=False):
    """A program folder of its own, recording itself, with the benchmark's question first in the
    list and records on; with `long_line` the question is one line of about a megabyte."""
    source = HERE.parent / "data"
    subprocess.run([sys.executable, str(HERE.parent / "scripts/ship_data.py"), str(source),
                    str(folder)], check=True)
    shutil.copy2(build / "Lorvan/Lorvan", folder / "Lorvan")
    quest = folder / "Quest/bench_latency.txt"
    if long_line:
        quest.write_bytes(LINE_TEXT.encode("cp932") * LONG_LINE_REPEATS + b"\r\n")
    else:
        quest.write_bytes(b"".join(question_line(n)[0].encode("cp932") + b"\r\n"
                                   for n in range(LINES_PER_RUN)))
    entry = "ベンチ".encode("cp932") + b"\t" + str(quest).encode("cp932")
    qlist = folder / "Env/QList.dat"
    qlist.write_bytes(entry + b"\r\n" + qlist.read_bytes())
    ini = folder / "Env/Lorvan.ini"
    ini.write_bytes(ini.read_bytes() + b"[Env]\r\nRecord=1\r\n")


def lorvan_script(runs, long_line=False):
    """F5, then the question typed to its end, `runs` times; each run is one turn. In the line of
    a megabyte a run is F5 and the first LONG_LINE_KEYS keys of the line, far enough for the line
    to scroll."""
    lines = []
    if long_line:
        for _ in range(runs):
            lines.append("k:F5 f5")
            keys = (LINE_KEYS * (LONG_LINE_KEYS // len(LINE_KEYS) + 1))[:LONG_LINE_KEYS]
            lines += [f"{ord(key):x} " + ("first" if i == 0 else "mid") for i, key in enumerate(keys)]
            lines.append("yield")
        return lines
    for _ in range(runs):
        lines.append("k:F5 f5")
        for n in range(LINES_PER_RUN):
            keys = question_line(n)[1]
            for i, key in enumerate(keys):
                if n == 0 and i == 0:
                    kind = "first"
                elif i == len(keys) - 1:
                    kind = "end" if n == LINES_PER_RUN - 1 else "eol"
                else:
                    kind = "mid"
                lines.append(f"{ord(key):x} {kind}")
        lines.append("yield")
    return lines


def floor_script(runs, long_line=False):
    per_turn = 1 + (LONG_LINE_KEYS if long_line else LINES_PER_RUN * len(LINE_KEYS))
    lines = []
    for _ in range(runs):
        lines += [f"{ord(LINE_KEYS[i % len(LINE_KEYS)]):x} mid" for i in range(per_turn)]
        lines.append("yield")
    return lines


def tipp10_script():
    """One lesson of TIPP10 (started by a click on its start button): space starts it, each line
    is typed and ended with Return, the last Return ends the lesson and shows its report."""
    lines = ["k:space f5"]
    for n in range(TIPP10_LINES):
        for i, key in enumerate(question_line(n)[1]):
            lines.append(f"{ord(key):x} " + ("first" if n == 0 and i == 0 else "mid"))
        lines.append("k:Return " + ("end" if n == TIPP10_LINES - 1 else "eol"))
    lines.append("sleep 500")
    return lines


def prepare_tipp10_home(archive_path, home):
    """The returning user's home with one lesson of their own, the benchmark's text, chosen and
    typed whole, without the changes of text that follow typing errors."""
    with tarfile.open(archive_path) as archive:
        archive.extractall(home)
    db = sqlite3.connect(str(home / ".local/share/TIPP10/TIPP10/tipp10v2.db"))
    db.execute("INSERT INTO own_list VALUES (900, 'Bench', 'bench', 0)")
    for n in range(TIPP10_LINES):
        db.execute("INSERT INTO own_content VALUES (?, ?, 900)", (9000 + n, question_line(n)[1]))
    db.commit()
    db.close()
    conf = home / ".config/TIPP10/TIPP10.conf"
    text = conf.read_text()
    for old, new in (("radio_lesson=false", "radio_lesson=true"), ("radio_time=true", "radio_time=false"),
                     ("radio_token=true", "radio_token=false"), ("tab_current=0", "tab_current=2"),
                     ("list_own=1", "list_own=900")):
        text = text.replace(old, new)
    conf.write_text(text + "\n[intelligence]\ncheck_intelligence=false\n")


def click(display, window, x, y):
    # Without a window manager the windows overlap: the one clicked comes to the top first.
    subprocess.run(["xdotool", "windowraise", str(window)], env=dict(os.environ, DISPLAY=display),
                   check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"],
                   env=dict(os.environ, DISPLAY=display), check=True)
    time.sleep(1.0)


def window_of(pid, display, timeout=20.0):
    """The largest visible top-level window of a process."""
    env = dict(os.environ, DISPLAY=display)
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                               capture_output=True, text=True).stdout.split()
        best, area = None, 0
        for win in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", win], env=env,
                                      capture_output=True, text=True).stdout
            for line in geometry.splitlines():
                if "Geometry:" in line:
                    w, h = (int(v) for v in line.split()[-1].split("x"))
                    if w * h > area:
                        best, area = win, w * h
        if best and area > 200 * 200:
            return int(best)
        time.sleep(0.2)
    raise RuntimeError(f"no window for process {pid}")


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    k = min(len(values) - 1, max(0, int(round(p / 100.0 * (len(values) - 1)))))
    return values[k]


def read_results(path, names):
    """{program: {class: [(first_ms, app_cpu_ms)]}} from the tool's TAB output."""
    table = {name: {} for name in names}
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) < len(header) - 4:
                continue
            first = float(cells[col["first_ms"]])
            if first < 0:
                first = float("inf")  # no damage within the tool's wait: slower than anything
            cpu = float(cells[col["app_cpu_us"]]) / 1000.0
            table[names[int(cells[col["grp"]])]].setdefault(cells[col["class"]], []).append(
                (first, cpu))
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(HERE.parent / "build"))
    parser.add_argument("--runs", type=int, default=60, help="runs of the question per program")
    parser.add_argument("--rounds", type=int, default=10,
                        help="rounds the runs are spread over (TIPP10 types one lesson a round)")
    parser.add_argument("--slow-fsync", type=int, default=0, metavar="MS",
                        help="add MS to every fsync/fdatasync of Lorvan")
    parser.add_argument("--baseline", help="another build folder whose Lorvan runs alongside")
    parser.add_argument("--no-tipp10", action="store_true")
    parser.add_argument("--long-line", action="store_true",
                        help="Lorvan types in one line of about a megabyte (TIPP10 left out)")
    parser.add_argument("--tipp10-home", default=str(SHARED_TOOLS / "tipp10-home.tgz"))
    parser.add_argument("--keep", help="copy the tool's raw output here")
    args = parser.parse_args()

    build = Path(args.build).resolve()
    if not (build / "Lorvan/Lorvan").exists():
        raise SystemExit(f"missing {build}/Lorvan/Lorvan: build the target Lorvan")
    lat, floor, shim = build_tools(build / "bench/latency")

    display = free_display()
    server = start_xvfb(display)
    work = Path(tempfile.mkdtemp(prefix="lorvan-latency-"))
    processes = []
    try:
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
        env["DISPLAY"] = display
        runtime = work / "runtime"
        runtime.mkdir(mode=0o700)
        env["XDG_RUNTIME_DIR"] = str(runtime)
        # No desktop data folder of the user's: everything stays in the temporary folder.
        env["XDG_DATA_HOME"] = str(work / "data")
        env["HOME"] = str(work)

        def start(command, penv, cwd):
            process = subprocess.Popen(command, env=penv, cwd=cwd, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            processes.append(process)
            return process

        programs = []  # (name, process, script)
        lorvans = [("lorvan", build)]
        if args.baseline:
            lorvans.append(("baseline", Path(args.baseline).resolve()))
        for name, folder_build in lorvans:
            folder = work / name
            lay_out_lorvan(folder_build, folder, args.long_line)
            # A runtime folder of its own: a second copy of Lorvan would find the first one.
            lenv = dict(env, XDG_RUNTIME_DIR=str(work / f"runtime-{name}"))
            Path(lenv["XDG_RUNTIME_DIR"]).mkdir(mode=0o700)
            if args.slow_fsync:
                lenv["LD_PRELOAD"] = str(shim)
                lenv["SLOW_FSYNC_MS"] = str(args.slow_fsync)
            programs.append((name, start([str(folder / "Lorvan")], lenv, folder), []))
        programs.append(("floor", start([str(floor)], env, work), []))
        tipp10 = shutil.which("tipp10")
        if tipp10 and Path(args.tipp10_home).exists() and not args.no_tipp10 and not args.long_line:
            home = work / "tipp10-home"
            home.mkdir()
            prepare_tipp10_home(Path(args.tipp10_home), home)
            tenv = dict(env, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_DATA_HOME=str(home / ".local/share"))
            programs.append(("tipp10", start([tipp10], tenv, home), None))
        else:
            print("TIPP10 not measured (Debian: tipp10 libqt6sql6-sqlite)")

        windows = {name: window_of(process.pid, display) for name, process, _ in programs}
        time.sleep(3)  # the windows are mapped; let each program finish its start-up
        # Rounds: TIPP10 types one lesson a round (its report is closed and the next lesson
        # started by clicks between rounds); the others share the round's turns.
        rounds = max(1, args.rounds)
        per_round = max(1, args.runs // rounds)
        rows = work / "lat.tsv"
        for round_number in range(rounds):
            command = [str(lat), "keys", str(work / "round.tsv"), "-X", str(server.pid)]
            for name, process, script in programs:
                if script is None:
                    click(display, windows[name], *TIPP10_START)
                    script = tipp10_script()
                else:
                    script = script_for(name, per_round, args.long_line)
                path = work / f"{name}.script"
                path.write_text("\n".join(script) + "\n")
                command += ["-w", hex(windows[name]), "-f", str(path), "-p", str(process.pid)]
            subprocess.run(command, env=env, check=True, timeout=3600)
            lines = (work / "round.tsv").read_text().splitlines(keepends=True)
            with open(rows, "a") as out:
                out.writelines(lines if round_number == 0 else lines[1:])
            if "tipp10" in windows:
                click(display, windows["tipp10"], *TIPP10_CLOSE)
        if args.keep:
            shutil.copy2(rows, args.keep)
        names = [name for name, _, _ in programs]
        report(read_results(rows, names), names, args)
    finally:
        for process in processes:
            process.terminate()
        for process in processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


# Window coordinates of TIPP10's start button on its main page and of the report's close button.
TIPP10_START = (695, 498)
TIPP10_CLOSE = (700, 498)


def script_for(name, runs, long_line=False):
    return floor_script(runs, long_line) if name == "floor" else lorvan_script(runs, long_line)


MOMENTS = [
    ("mid", "correct key mid-line, press -> first damage", "first"),
    ("mid", "program CPU per key in the real window", "cpu"),
    ("eol", "key that ends a line", "first"),
    ("first", "first key of a run", "first"),
    ("end", "key that ends the run", "first"),
    ("f5", "F5 (run start)", "first"),
]


def ratio_interval(mine, theirs, draws=2000, seed=1):
    """A 90 % bootstrap interval of the ratio of two medians: how far the ratio could move if the
    same keys were measured again."""
    pick = random.Random(seed)
    ratios = []
    for _ in range(draws):
        a = statistics.median(pick.choices(mine, k=len(mine)))
        b = statistics.median(pick.choices(theirs, k=len(theirs)))
        ratios.append(a / b if b > 0 else float("inf"))
    ratios.sort()
    return ratios[int(0.05 * draws)], ratios[int(0.95 * draws) - 1]


def report(table, names, args):
    slow = f", fsync +{args.slow_fsync} ms" if args.slow_fsync else ""
    what = (f"{LONG_LINE_KEYS} keys into a line of a megabyte" if args.long_line
            else f"{LINES_PER_RUN} lines each")
    print(f"{args.runs} runs of {what}, alternating on one Xvfb{slow}; median / p99 in ms;"
          " [90 % bootstrap interval of a ratio]")
    print(f"{'moment':46}" + "".join(f"{n:>18}" for n in names) + "   ratios (median)")
    for cls, label, what in MOMENTS:
        # Each program's figures for this moment, taken once for the cells, ratios and counts.
        values = {name: [r[0] if what == "first" else r[1] for r in table[name].get(cls, [])]
                  for name in names}
        cells, medians = [], {}
        for name in names:
            if not values[name]:
                cells.append(f"{'':>18}")
                continue
            med, p99 = statistics.median(values[name]), percentile(values[name], 99)
            medians[name] = med
            cells.append(f"{med:8.2f} /{p99:7.1f}  ")
        ratios = []
        if "lorvan" in medians:
            for other in ("floor", "tipp10", "baseline"):
                if other in medians and medians[other] > 0:
                    low, high = ratio_interval(values["lorvan"], values[other])
                    ratios.append(f"{medians['lorvan'] / medians[other]:.2f}x {other}"
                                  f" [{low:.2f}-{high:.2f}]")
        # The keys behind each median: a ratio to a median of a few keys moves with the machine.
        ratios.append("n=" + "/".join(str(len(values[name])) for name in names))
        print(f"{label:46}" + "".join(cells) + "   " + ", ".join(ratios))
    counts = ", ".join(f"{n} {sum(len(v) for v in table[n].values())}" for n in names)
    print(f"keys measured: {counts}")


if __name__ == "__main__":
    sys.exit(main())
