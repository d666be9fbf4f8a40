#!/usr/bin/env python3
"""Start-up benchmark: process start to the first full paint of the first window.

Starts Lorvan, the floor program (a Qt window with the same menus and one Japanese label) and,
when it is installed, TIPP10 (Debian packages tipp10 and libqt6sql6-sqlite) with the home of a
returning user, one after the other in rounds on one Xvfb server with a session bus of its own,
each program with a home of its own. The watcher reports the CPU time of each process until its
first full paint (X map and DAMAGE events) and its resident memory 1.5 s later. A warm-up round is discarded; the figures are medians, compared as ratios, because
absolute times move by a third between runs on a shared machine.

Usage: bench/bench_startup.py [--build BUILD] [--rounds 9] [--baseline BUILD] [--tipp10-home TGZ]
The build folder must hold the targets Lorvan, startup_floor and launchwatch.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tarfile
import tempfile
from pathlib import Path

from xvfb import free_display, start_session_bus, start_xvfb


def watch(launchwatch, program, env, cwd):
    out = subprocess.run([str(launchwatch), "20", "1.5"] + program, env=env, cwd=cwd,
                         capture_output=True, text=True, timeout=60).stdout.strip()
    fields = dict(f.split("=", 1) for f in out.split() if "=" in f)
    if "cpu_paint_ms" not in fields:
        raise RuntimeError(f"{program[0]}: {out or 'no output'}")
    return float(fields["cpu_paint_ms"]), int(fields["rss_kb"]) / 1024.0, float(fields["paint_ms"])


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(here.parent / "build"))
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--baseline", help="another build folder whose Lorvan runs alongside "
                                           "(an earlier version, say)")
    parser.add_argument("--tipp10-home",
                        default=str(here.parent.parent / "shared/tools/tipp10-home.tgz"),
                        help="the home of a returning TIPP10 user, as a .tgz "
                             "(default: shared/tools/ beside the repository)")
    args = parser.parse_args()

    build = Path(args.build).resolve()
    launchwatch = build / "bench/startup/launchwatch"
    floor = build / "bench/startup/startup_floor"
    lorvan = build / "Lorvan/Lorvan"
    for needed in (launchwatch, floor, lorvan):
        if not needed.exists():
            raise SystemExit(f"missing {needed}: build the targets launchwatch, startup_floor, Lorvan")

    display = free_display()
    server = start_xvfb(display)
    work = Path(tempfile.mkdtemp(prefix="lorvan-startup-"))
    bus = None
    try:
        bus, bus_address = start_session_bus(work)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND", "XDG_", "DBUS_"))}
        env["DISPLAY"] = display
        env["DBUS_SESSION_BUS_ADDRESS"] = bus_address

        def user(name):
            """A home and desktop folders of a program's own, so that no copy meets another's
            settings, data folder or single-instance socket."""
            home = work / f"home-{name}"
            runtime = home / "runtime"
            runtime.mkdir(mode=0o700, parents=True)
            return dict(env, HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                        XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_DATA_HOME=str(home / ".local/share"),
                        XDG_CACHE_HOME=str(home / ".cache"))

        # Lorvan runs from a copy of its program folder, so the build's own folder is untouched.
        folder = work / "Lorvan"
        shutil.copytree(build / "Lorvan", folder)
        programs = {
            "lorvan": ([str(folder / "Lorvan")], user("lorvan"), folder),
            "floor": ([str(floor)], user("floor"), work),
        }
        if args.baseline:
            base = work / "Baseline"
            shutil.copytree(Path(args.baseline).resolve() / "Lorvan", base)
            programs["baseline"] = ([str(base / "Lorvan")], user("baseline"), base)
        tipp10 = shutil.which("tipp10")
        if tipp10 and Path(args.tipp10_home).exists():
            home = work / "tipp10-home"
            home.mkdir()
            with tarfile.open(args.tipp10_home) as archive:
                archive.extractall(home)
            tenv = dict(user("tipp10"), HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
            programs["tipp10"] = ([tipp10], tenv, home)
        else:
            print("TIPP10 not installed (Debian: tipp10 libqt6sql6-sqlite): measured without it")

        # A program folder copied elsewhere is taken for a moved one at its first start, which
        # rewrites its paths and says so in a box: the warm-up round takes that start.
        results = {name: [] for name in programs}
        for round_number in range(args.rounds + 1):
            for name, (command, penv, cwd) in programs.items():
                figures = watch(launchwatch, command, penv, cwd)
                if round_number > 0:  # the first round only warms the caches
                    results[name].append(figures)

        print(f"{args.rounds} rounds, alternating, after one warm-up round; Xvfb {display}")
        print(f"{'program':8} {'CPU to paint ms':>16} {'RSS MB':>8} {'wall to paint ms':>17}")
        medians = {}
        for name, rows in results.items():
            cpu = statistics.median(r[0] for r in rows)
            rss = statistics.median(r[1] for r in rows)
            wall = statistics.median(r[2] for r in rows)
            medians[name] = (cpu, rss)
            spread = f"(cpu {min(r[0] for r in rows):.1f}-{max(r[0] for r in rows):.1f})"
            print(f"{name:8} {cpu:16.1f} {rss:8.1f} {wall:17.1f}  {spread}")
        lorvan_cpu, lorvan_rss = medians["lorvan"]
        print(f"Lorvan / floor:  CPU {lorvan_cpu / medians['floor'][0]:.2f}"
              f"  memory {lorvan_rss / medians['floor'][1]:.2f}")
        if "baseline" in medians:
            print(f"Lorvan / baseline: CPU {lorvan_cpu / medians['baseline'][0]:.2f}"
                  f"  memory {lorvan_rss / medians['baseline'][1]:.2f}")
        if "tipp10" in medians:
            print(f"Lorvan / TIPP10: CPU {lorvan_cpu / medians['tipp10'][0]:.2f}"
                  f"  memory {lorvan_rss / medians['tipp10'][1]:.2f}")
    finally:
        if bus:
            bus.terminate()
            bus.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
