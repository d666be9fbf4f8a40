#!/usr/bin/env python3
"""Fails when data/Env/rKeyMap.dat or kKeyMap.dat differ from what tools/keymap generates."""
import pathlib
import subprocess
import sys
import tempfile

repo = pathlib.Path(sys.argv[1])
generator = repo / "tools" / "keymap" / "generate_keymaps.py"
with tempfile.TemporaryDirectory() as tmp:
    subprocess.run([sys.executable, str(generator), "--out", tmp], check=True)
    stale = [
        name
        for name in ("rKeyMap.dat", "kKeyMap.dat")
        if (pathlib.Path(tmp) / name).read_bytes() != (repo / "data" / "Env" / name).read_bytes()
    ]
for name in stale:
    print(f"data/Env/{name} is not what {generator.relative_to(repo)} writes; run it and commit")
print(f"{2 - len(stale)} passed, {len(stale)} failed")
sys.exit(1 if stale else 0)
