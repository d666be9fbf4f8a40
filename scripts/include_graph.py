#!/usr/bin/env python3
"""Prints which component of a folder includes which, and every circle among them.

A component is a header with its source files: Unit1.h, Unit1.cpp and Unit1_Course.cpp are the
component Unit1. A circle (CourseMenu includes Unit1's header and Unit1 includes CourseMenu's) ties
two windows together although no file includes itself.

Usage: include_graph.py [--folder trainer/ui] [--check] [REPOSITORY]
  --check   exit status 1 when there is a circle
"""
import argparse
import os
import re
import sys


def component_of(name):
    base = os.path.splitext(name)[0]
    return base.split("_")[0]


def read_graph(root, folder):
    """component -> set of components of the same folder that it includes."""
    graph = {}
    top = os.path.join(root, folder)
    for dirpath, _, files in os.walk(top):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel_dir = os.path.relpath(dirpath, top)
            comp = component_of(name) if rel_dir == "." else rel_dir.split(os.sep)[0]
            graph.setdefault(comp, set())
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
                    if not m:
                        continue
                    inc = m.group(1)
                    prefix = folder.split("/", 1)[1] + "/" if "/" in folder else folder + "/"
                    if not inc.startswith(prefix):
                        continue
                    rest = inc[len(prefix):]
                    target = rest.split("/")[0] if "/" in rest else component_of(rest)
                    if target != comp:
                        graph[comp].add(target)
    return graph


def circles(graph):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", default="trainer/ui")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("root", nargs="?",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    graph = read_graph(os.path.abspath(args.root), args.folder)
    for comp in sorted(graph):
        print(f"{comp} -> {', '.join(sorted(graph[comp])) or '(nothing)'}")
    found = circles(graph)
    for group in found:
        print("circle: " + " <-> ".join(group))
    print(f"{len(found)} circles")
    return 1 if args.check and found else 0


if __name__ == "__main__":
    sys.exit(main())
