#!/usr/bin/env python3
"""Starts the real Lorvan under Xvfb once for every hostile data file of a table and reports, for
each: whether the main window was shown, which boxes came (their titles), whether a practice run
was still possible (a known question chosen from the menu, F5, typed to its end, its record
written), the peak memory (VmHWM) and how the program ended. CI does not run this.

    tools/hostile/hostile_run.py BUILD_PROGRAM_FOLDER [WORK_FOLDER] [--only NAME] [--as-gib 4]

Needs Xvfb and xdotool. The program runs with its address space capped (default 4 GiB), as a
machine with little memory would refuse an allocation.
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import time

GOOD = b"asdf"  # the question that proves a run is possible, typed with the romaji map


def cp(text):
    return text.encode("cp932")


class Case:
    def __init__(self, name, role, make):
        self.name, self.role, self.make = name, role, make


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def sparse(path, size):
    with open(path, "wb") as f:
        f.truncate(size)


def random_bytes(n, seed):
    import random
    r = random.Random(seed)
    return bytes(r.getrandbits(8) for _ in range(n))


def question_cases():
    """Hostile question files: the first entry of the list, loaded at start-up."""
    def q(name, make):
        return Case(name, "question", make)
    return [
        q("invalid-cp932", lambda p: write(p, b"\x81\x20\xfd\xff\xa0\x80 bad\r\n\x82")),
        q("lone-lead-byte-at-end", lambda p: write(p, b"abc\x81")),
        q("nul-first", lambda p: write(p, b"\x00asdf\r\n")),
        q("nul-middle", lambda p: write(p, b"as\x00df\r\nmore\r\n")),
        q("cr-only", lambda p: write(p, b"asdf\rjkl;\r" * 1000)),
        q("lf-cr-pairs", lambda p: write(p, b"asdf\n\r" * 1000)),
        q("one-1mb-line", lambda p: write(p, b"a" * 1_000_000 + b"\r\n")),
        q("1mb-line-of-kanji", lambda p: write(p, cp("漢") * 500_000)),
        q("1mb-of-tabs", lambda p: write(p, b"a\t" * 500_000)),
        q("million-short-lines", lambda p: write(p, b"a\r\n" * 1_000_000)),
        q("50mb-text", lambda p: write(p, (cp("あいうえお") + b"\r\n") * (50_000_000 // 12))),
        q("64mb-plus-one", lambda p: write(p, b"a" * (64 * 1024 * 1024 + 1))),
        q("binary-1mb", lambda p: write(p, random_bytes(1_000_000, 1))),
        q("binary-elf", lambda p: shutil.copy("/bin/ls", p)),
        q("utf8-bom", lambda p: write(p, b"\xef\xbb\xbf" + "あいう\r\n".encode())),
        q("utf16le-bom", lambda p: write(p, b"\xff\xfe" + "あいう\r\n".encode("utf-16-le"))),
        q("utf16be", lambda p: write(p, "asdf\r\n".encode("utf-16-be"))),
        q("markup-line", lambda p: write(p, b"x<i>y</i>z<br>&amp;<b>b</b>\r\n")),
        q("img-zero-line", lambda p: write(p, b'<img src="/dev/zero">\r\n')),
        q("img-fifo-line", lambda p: write(p, b'<img src="' + p.encode() + b'.fifo">\r\n')
          or os.mkfifo(p + ".fifo")),
        q("only-comments", lambda p: write(p, b"//a\r\n\r\n\tb\r\n")),
        q("empty", lambda p: write(p, b"")),
        q("folder", lambda p: os.mkdir(p)),
        q("fifo", lambda p: os.mkfifo(p)),
        q("device-zero", lambda p: os.symlink("/dev/zero", p)),
        q("device-node", lambda p: os.mknod(p, 0o600 | stat.S_IFCHR, os.makedev(1, 5))),
        q("symlink-loop", lambda p: os.symlink(p, p)),
        q("dangling-link", lambda p: os.symlink(p + ".none", p)),
        q("sparse-6gb", lambda p: sparse(p, 6 << 30)),
        q("sparse-100gb", lambda p: sparse(p, 100 << 30)),
        q("unreadable", lambda p: write(p, b"asdf\r\n") or os.chmod(p, 0)),
    ]


def keymap_cases():
    def k(name, make):
        return Case(name, "keymap", make)
    return [
        k("keymap-binary-1mb", lambda p: write(p, random_bytes(1_000_000, 2))),
        k("keymap-binary-1mb-b", lambda p: write(p, random_bytes(1_000_000, 3))),
        k("keymap-one-row-10k-keys", lambda p: write(p, b"a" + b"\ta" * 10000 + b"\r\n")),
        k("keymap-empty-unit", lambda p: write(p, b"\ta\r\n\t\t\r\n")),
        k("keymap-sparse-6gb", lambda p: sparse(p, 6 << 30)),
        k("keymap-fifo", lambda p: os.mkfifo(p)),
        k("keymap-folder", lambda p: os.mkdir(p)),
        k("keymap-utf16", lambda p: write(p, "a\ta\r\n".encode("utf-16"))),
    ]


def list_cases():
    """Hostile question lists and settings: the known question stays reachable."""
    def l(name, role, make):
        return Case(name, role, make)
    return [
        l("title-markup", "list-title", lambda: b"<b>bold</b>&<i>x</i>"),
        l("title-img-fifo", "list-title", lambda: b'<img src="/tmp/lorvan-hostile-fifo">'),
        l("title-1mb", "list-title", lambda: b"T" * 1_000_000),
        l("path-markup", "list-path", lambda: b"/<b>no</b>/&amp;.txt"),
        l("path-newline-like", "list-path", lambda: b"/tmp/\x81\x40\xff"),
        l("list-sparse-6gb", "list-file", lambda p: sparse(p, 6 << 30)),
        l("list-binary", "list-file", lambda p: write(p, random_bytes(200_000, 4))),
        l("ini-binary", "ini", lambda p: write(p, random_bytes(100_000, 5))),
        l("ini-sparse-6gb", "ini", lambda p: sparse(p, 6 << 30)),
        l("ini-huge-size", "ini", lambda p: write(p, b"[Wind]\r\nHight=0x7fffffff\r\nWidth=-2147483648\r\n[Env]\r\nRecord=1\r\n")),
        l("ini-fifo", "ini", lambda p: os.mkfifo(p)),
    ]


def xdo(*args, display):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True,
                       env={**os.environ, "DISPLAY": display})
    return r.stdout.split()


def window_name(wid, display):
    r = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True,
                       env={**os.environ, "DISPLAY": display})
    return r.stdout.strip()


def transient(wid, display):
    r = subprocess.run(["xprop", "-id", wid, "WM_TRANSIENT_FOR"], capture_output=True, text=True,
                       env={**os.environ, "DISPLAY": display})
    return "window id" in r.stdout


def windows_of(pid, display):
    return xdo("search", "--onlyvisible", "--pid", str(pid), "--name", ".", display=display)


def vm_hwm_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def lay_out(build, folder, case):
    if os.path.exists(folder):
        subprocess.run(["chmod", "-R", "u+rwX", folder])
        shutil.rmtree(folder)
    shutil.copytree(build, folder, symlinks=True)
    for f in ("Lorvan.csv",):
        if os.path.exists(os.path.join(folder, f)):
            os.remove(os.path.join(folder, f))
    root = folder.rstrip("/") + "/"
    write(os.path.join(root, "Quest", "good.txt"), GOOD + b"\r\n")
    good = b"Good\t" + root.encode() + b"Quest/good.txt"
    entries = [good]
    ini_path = os.path.join(root, "Env", "Lorvan.ini")
    write(ini_path, b"[App]\r\nPath=" + root.encode() + b"\r\n[Env]\r\nRecord=1\r\n")
    if case.role == "question":
        target = os.path.join(root, "Quest", "hostile.txt")
        case.make(target)
        entries.insert(0, b"Hostile\t" + target.encode())
    elif case.role == "keymap":
        target = os.path.join(root, "Env", "rKeyMap.dat")
        os.remove(target)
        case.make(target)
    elif case.role == "list-title":
        entries.insert(0, case.make() + b"\t" + root.encode() + b"Quest/good.txt")
    elif case.role == "list-path":
        entries.insert(0, b"Hostile\t" + case.make())
    if case.role == "list-file":
        target = os.path.join(root, "Env", "QList.dat")
        os.remove(target)
        case.make(target)
    else:
        write(os.path.join(root, "Env", "QList.dat"), b"".join(e + b"\r\n" for e in entries))
    if case.role == "ini":
        os.remove(ini_path)
        case.make(ini_path)
    # With the list or the settings replaced, no known question (or no record option) is left,
    # so whether a run is possible is not measured.
    return root, entries.index(good) if case.role not in ("list-file", "ini") else None


def dismiss_boxes(pid, main, display, seen, quiet_s=1.5, limit_s=20):
    """Presses Return on every box of the program until none comes for quiet_s."""
    start = time.time()
    last = time.time()
    while time.time() - start < limit_s:
        boxes = [w for w in windows_of(pid, display) if w != main and transient(w, display)]
        if boxes:
            for w in boxes:
                seen.append(window_name(w, display))
                xdo("windowfocus", "--sync", w, display=display)
                xdo("key", "Return", display=display)
            last = time.time()
            time.sleep(0.3)
        elif time.time() - last > quiet_s:
            return
        else:
            time.sleep(0.2)


def run_case(args, case, display):
    folder = os.path.join(args.work, case.name, "Lorvan")
    root, good_index = lay_out(args.build, folder, case)
    cap = args.as_gib << 30

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (cap, cap))
        resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

    env = {**os.environ, "DISPLAY": display}
    env.pop("QT_QPA_PLATFORM", None)
    proc = subprocess.Popen([os.path.join(root, "Lorvan")], cwd=root, env=env, preexec_fn=limit,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    main = None
    boxes = []
    deadline = time.time() + 40
    # Boxes of the start-up come before the main window is shown; answer them as they come.
    while time.time() < deadline and proc.poll() is None:
        wins = windows_of(proc.pid, display)
        for w in wins:
            if main is None and window_name(w, display) == "Lorvan" and not transient(w, display):
                main = w  # boxes are transient for the main window; a plain box has its title too
        others = [w for w in wins if w != main and transient(w, display)]
        if others:
            dismiss_boxes(proc.pid, main, display, boxes, quiet_s=0.2, limit_s=5)
        elif main:
            break
        time.sleep(0.2)
    if main:
        dismiss_boxes(proc.pid, main, display, boxes)
    run_ok = False
    if main and proc.poll() is None and good_index is not None:
        xdo("windowfocus", "--sync", main, display=display)
        if good_index != 0:
            # 問題(&Q) > タイピング問題(&L) > the known question.
            xdo("key", "alt+q", display=display)
            time.sleep(0.3)
            xdo("key", "l", display=display)
            time.sleep(0.3)
            for _ in range(good_index):
                xdo("key", "Down", display=display)
            xdo("key", "Return", display=display)
            time.sleep(0.5)
            dismiss_boxes(proc.pid, main, display, boxes, quiet_s=0.5)
            xdo("windowfocus", "--sync", main, display=display)
        xdo("key", "F5", display=display)
        time.sleep(0.5)
        for ch in GOOD.decode():
            xdo("key", ch, display=display)
            time.sleep(0.05)
        time.sleep(1.0)
        dismiss_boxes(proc.pid, main, display, boxes, quiet_s=0.5)
        log = os.path.join(root, "Lorvan.csv")
        run_ok = os.path.exists(log) and os.path.getsize(log) > 0 and \
            open(log, "rb").read().count(b"\r\n") >= 2
    hwm = vm_hwm_kib(proc.pid)
    alive = proc.poll() is None
    if alive:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        ended = "closed"
    else:
        ended = f"died rc={proc.returncode}"
    err = proc.stderr.read().decode(errors="replace").strip().splitlines()
    return {
        "case": case.name, "role": case.role, "window": bool(main), "boxes": boxes,
        "run": run_ok if good_index is not None else None, "hwm_mib": None if hwm is None else round(hwm / 1024, 1),
        "ended": ended, "stderr": " | ".join(err[-4:]) if err else "",
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("work", nargs="?", default="/tmp/lorvan-hostile")
    ap.add_argument("--only")
    ap.add_argument("--as-gib", type=int, default=4)
    ap.add_argument("--display", default=":77")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    try:
        os.mkfifo("/tmp/lorvan-hostile-fifo")
    except FileExistsError:
        pass
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    try:
        cases = question_cases() + keymap_cases() + list_cases()
        if args.only:
            cases = [c for c in cases if c.name == args.only]
        print(f"{'case':28} {'role':10} win run  MiB   ended        boxes")
        for case in cases:
            r = run_case(args, case, args.display)
            print(f"{r['case']:28} {r['role']:10} {'yes' if r['window'] else 'NO ':3} "
                  f"{'n/a' if r['run'] is None else 'yes' if r['run'] else 'no ':3} {str(r['hwm_mib']):>6} {r['ended']:12} "
                  f"{', '.join(r['boxes']) or '-'}"
                  + (f"  [{r['stderr'][:300]}]" if r['ended'] != 'closed' else ""), flush=True)
            shutil.rmtree(os.path.join(args.work, case.name), ignore_errors=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
