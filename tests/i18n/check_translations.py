#!/usr/bin/env python3
"""Every text of the interface has its English form: the .ts holds a finished, non-empty
translation for each message, with the same placeholders, and lupdate over the sources finds no
text that the .ts lacks and none that the sources no longer have.

usage: check_translations.py LUPDATE TS_FILE OPTION... -- SOURCE...
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:\d+|s)")


def messages(ts):
    """(context, source) -> (translation element attributes, translation texts: one, or one per
    plural form)."""
    found = {}
    for context in ET.parse(ts).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = "".join(message.find("source").itertext())
            translation = message.find("translation")
            forms = [("".join(f.itertext())) for f in translation.iter("numerusform")]
            found[(name, source)] = (dict(translation.attrib),
                                     forms or ["".join(translation.itertext())])
    return found


def main():
    lupdate, ts = sys.argv[1], Path(sys.argv[2])
    split = sys.argv.index("--")
    options, sources = sys.argv[3:split], sys.argv[split + 1:]
    faults = []

    committed = messages(ts)
    for (context, source), (attrib, texts) in sorted(committed.items()):
        where = f"{context}: {source!r}"
        if attrib.get("type"):
            faults.append(f"{where} is {attrib['type']}")
        # A plural text has a translation per form; each must be whole on its own.
        for text in texts:
            if not text.strip():
                faults.append(f"{where} has no translation")
            if sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                faults.append(f"{where}: the translation {text!r} has other placeholders")
        if ("%n" in source) != all("%n" in text for text in texts):
            faults.append(f"{where}: %n is not in every form of its translation")

    with tempfile.TemporaryDirectory() as tmp:
        fresh = Path(tmp) / ts.name
        shutil.copyfile(ts, fresh)
        result = subprocess.run([lupdate, *options, *sources, "-ts", str(fresh)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            faults.append("lupdate failed:\n" + result.stdout + result.stderr)
        else:
            current = messages(fresh)
            for key in sorted(set(current) - set(committed)):
                faults.append(f"{key[0]}: {key[1]!r} is in the sources but not in {ts.name}")
            for key in sorted(set(committed) - set(current)):
                faults.append(f"{key[0]}: {key[1]!r} is in {ts.name} but no longer in the sources")
            for line in (result.stdout + result.stderr).splitlines():
                if "warning" in line.lower() or "cannot" in line.lower():
                    faults.append("lupdate: " + line)

    if faults:
        print("\n".join(faults))
        print(f"\n{len(faults)} fault(s); `cmake --build build --target lorvan_lupdate` brings "
              f"{ts.name} up to date, then give each new text its English form.")
        return 1
    print(f"{len(committed)} texts, all translated and current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
