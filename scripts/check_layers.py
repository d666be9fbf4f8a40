#!/usr/bin/env python3
"""Refuses an include across a forbidden layer boundary.

All headers share the include roots (the repository and trainer/), so the CMake targets alone
cannot stop a file from including a header of a layer it may not use. Each layer may include:

  trainer/core     core, the code page (platform/Cp932.h, platform/Errors.h); Qt Core headers
                   except those that reach files; no file or X11 headers
  trainer/store    core, store, the portable platform (platform/*.h); Qt Core
  trainer/ui       everything above, ui, platform/gui/, platform/x11/
  platform/        the portable platform; Qt Core; POSIX
  platform/gui/    the portable platform, gui; Qt Core, Gui, Widgets
  platform/linux/  the portable platform, linux; Qt Core, Gui
  platform/x11/    the portable platform, x11; X11 and xcb headers (only here)
  setup/           setup, every platform folder but x11; never the trainer

The learner's history is reached through store/HistoryStore.h: what keeps it (the SQLite file,
store/History.h and <sqlite3.h>) is included only by the engine's own files, trainer/store/History*.

Usage: check_layers.py [REPOSITORY]   (prints every violation; exit status 1 when there is one)
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
QT_INCLUDE = next((d for d in ["/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6"]
                   if os.path.isdir(d)), None)

CODE_PAGE = {"platform/Cp932.h", "platform/Errors.h"}
# Qt Core headers that open, list or lock files.
FILE_ACCESS = {"QFile", "QFileInfo", "QDir", "QDirIterator", "QSaveFile", "QTemporaryFile",
               "QTemporaryDir", "QStandardPaths", "QLockFile", "QSettings", "QFileDevice",
               "QFileSystemWatcher", "QProcess"}
FILE_HEADERS = {"fstream", "fcntl.h", "unistd.h", "dirent.h", "sys/stat.h", "sys/file.h",
                "sys/statfs.h"}


def qt_module(name):
    """The Qt module a <QName> header belongs to, or None when it is not a Qt header."""
    if not re.fullmatch(r"Q[A-Za-z0-9]+", name) or QT_INCLUDE is None:
        return None
    for module in ("QtCore", "QtGui", "QtWidgets", "QtTest"):
        if os.path.exists(os.path.join(QT_INCLUDE, module, name)):
            return module
    return "other"


def layer_of(rel):
    parts = rel.split("/")
    if parts[0] == "trainer" and len(parts) > 2 and parts[1] in ("core", "store", "ui"):
        return "trainer/" + parts[1]
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else "platform"
    if parts[0] == "setup":
        return "setup"
    if parts[0] == "trainer":
        return "trainer"  # the program's entry: may use every layer
    return None


def quoted_allowed(layer, inc):
    top = inc.split("/")[0]
    sub = inc.split("/")[1] if inc.count("/") >= 2 else None
    portable = top == "platform" and sub is None
    if layer == "trainer/core":
        return top == "core" or inc in CODE_PAGE
    if layer == "trainer/store":
        return top in ("core", "store") or portable
    if layer in ("trainer/ui", "trainer"):
        return top in ("core", "store", "ui", "platform")
    if layer == "platform":
        return portable
    if layer.startswith("platform/"):
        return portable or inc.startswith(layer + "/")
    if layer == "setup":
        return top == "setup" or (top == "platform" and sub != "x11") or "/" not in inc
    return True


def angle_allowed(layer, inc):
    if inc.startswith(("X11/", "xcb/")):
        return layer == "platform/x11"
    module = qt_module(inc.split("/")[-1]) if inc.startswith("Q") else None
    if layer == "trainer/core":
        if inc in FILE_HEADERS:
            return False
        return module in (None, "QtCore") and inc not in FILE_ACCESS
    if layer in ("trainer/store", "platform"):
        return module in (None, "QtCore")
    if layer == "platform/linux":
        return module in (None, "QtCore", "QtGui")
    return True


# The history's engine: only its own files see it.
ENGINE_HEADERS = {"store/History.h", "sqlite3.h"}


def engine_allowed(rel, inc):
    if inc not in ENGINE_HEADERS:
        return True
    name = os.path.basename(rel)
    return rel.startswith("trainer/store/") and name.startswith("History") and name != "HistoryStore.h"


def main():
    bad = []
    counts = {}
    for top in ("trainer", "platform", "setup"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                layer = layer_of(rel)
                if layer is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                counts[layer] = counts.get(layer, 0) + text.count("\n")
                for n, line in enumerate(text.splitlines(), 1):
                    m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
                    if not m:
                        continue
                    kind, inc = m.groups()
                    ok = quoted_allowed(layer, inc) if kind == '"' else angle_allowed(layer, inc)
                    close = ">" if kind == "<" else '"'
                    if not ok:
                        bad.append(f"{rel}:{n}: {layer} may not include {kind}{inc}{close}")
                    elif not engine_allowed(rel, inc):
                        bad.append(f"{rel}:{n}: only the history's engine includes {kind}{inc}{close}"
                                   " (use store/HistoryStore.h)")
    for line in bad:
        print(line)
    for layer in sorted(counts):
        print(f"{layer:16} {counts[layer]:6} lines")
    print(f"{len(bad)} forbidden includes")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
