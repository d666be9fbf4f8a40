#!/usr/bin/env python3
"""Lays out the data of the program folder.

Copies data/Env (key maps), data/Quest, data/Course (the course's word list) and the help page, then writes Env/QList.dat with every
question path made absolute for the target folder, and Env/Lorvan.ini recording that folder.
Usage: ship_data.py DATA TARGET [RECORDED-FOLDER]
data/Env/QList.dat names question files relative to the program folder.
"""
import pathlib
import shutil
import sys

src = pathlib.Path(sys.argv[1])
dst = pathlib.Path(sys.argv[2])
# An installation lays the folder out under a staging root (DESTDIR) but records where it will be.
folder = (sys.argv[3].rstrip("/") if len(sys.argv) > 3 else str(dst.resolve())) + "/"

(dst / "Env").mkdir(parents=True, exist_ok=True)
if (dst / "Quest").exists():
    shutil.rmtree(dst / "Quest")
shutil.copytree(src / "Quest", dst / "Quest")
# The course's word list and its licence.
if (dst / "Course").exists():
    shutil.rmtree(dst / "Course")
shutil.copytree(src / "Course", dst / "Course")
for f in (src / "Env").iterdir():
    if f.name not in ("QList.dat", "Lorvan.ini"):
        shutil.copy2(f, dst / "Env" / f.name)
for f in src.iterdir():
    if f.is_file():
        shutil.copy2(f, dst / f.name)

folder_bytes = folder.encode("cp932")
entries = []
raw = (src / "Env" / "QList.dat").read_bytes()
for line in raw.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n"):
    if not line:
        continue
    title, _, rel = line.partition(b"\t")
    entries.append(title + b"\t" + folder_bytes + rel)
(dst / "Env" / "QList.dat").write_bytes(b"".join(e + b"\r\n" for e in entries))

ini = (src / "Env" / "Lorvan.ini").read_bytes() if (src / "Env" / "Lorvan.ini").exists() else b""
ini_lines = [l for l in ini.replace(b"\r\n", b"\n").split(b"\n") if l]
out = [b"[App]", b"Path=" + folder_bytes]
skip = False
for l in ini_lines:
    if l.strip().lower() == b"[app]":
        skip = True
        continue
    if l.startswith(b"["):
        skip = False
    if not skip:
        out.append(l)
(dst / "Env" / "Lorvan.ini").write_bytes(b"".join(l + b"\r\n" for l in out))

# The folder's modes are its own, not the checkout's or the umask's: folders 0755, files 0644.
dst.chmod(0o755)
laid_out = [dst / "Env", dst / "Quest", dst / "Course"]
laid_out += [dst / f.name for f in src.iterdir() if f.is_file()]
for top in laid_out:
    for path in [top, *top.rglob("*")]:
        if not path.is_symlink():
            path.chmod(0o755 if path.is_dir() else 0o644)
