#!/usr/bin/env python3
"""Writes Lorvan's key maps, Env/rKeyMap.dat and Env/kKeyMap.dat, from kana_table.py.

    generate_keymaps.py [--out FOLDER]    (default: data/Env of this repository)

A row is a unit text and its key sequences, TAB-separated, in CP932 with CR LF. The trainer cuts a
unit with the first row whose unit text begins the rest of the line, and follows the first
sequence of the row that begins with the keys typed so far; the generator orders rows and
sequences for that and refuses a table in which some row or sequence could never be typed.
"""
import argparse
import itertools
import pathlib
import sys
import unicodedata

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import kana_table as table  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]


def parse_block(block):
    """Lines of "unit key key ..." into (unit, [keys]) pairs, in order."""
    rows = []
    for line in block.strip().splitlines():
        unit, *keys = line.split()
        rows.append((unit, keys))
    return rows


def katakana(text):
    return "".join(chr(ord(c) + 0x60) if "ぁ" <= c <= "ゖ" else c for c in text)


def encodable(text):
    try:
        text.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


def unique(seqs):
    return list(dict.fromkeys(seqs))


# ---- Romaji ---------------------------------------------------------------------------------


def base_units():
    """Every single kana and combination, hiragana then katakana, with all its spellings."""
    singles = parse_block(table.SINGLE) + parse_block(table.SMALL)
    singles.append(("っ", table.SOKUON.split()))
    singles.append(("ん", table.HATSUON.split()))
    spelled = {}
    for unit, keys in singles:
        spelled[unit] = keys
        spelled[katakana(unit)] = keys
    for unit, keys in parse_block(table.KATAKANA_ONLY):
        spelled[unit] = keys

    hira, kata = [], []
    for unit, keys in singles:
        hira.append((unit, keys))
        kata.append((katakana(unit), keys))
    for unit, keys in parse_block(table.KATAKANA_ONLY):
        kata.append((unit, keys))
    for unit, keys in parse_block(table.COMBINED):
        if any("ァ" <= c <= "ヶ" for c in unit):
            forms = [(unit, kata)]  # ヴァ and the like: no hiragana in CP932
        else:
            forms = [(unit, hira), (katakana(unit), kata)]
        for form, target in forms:
            separate = ["".join(p) for p in itertools.product(*(spelled[c] for c in form))]
            target.append((form, unique(keys + separate)))
    return hira, kata


def sokuon_row(sokuon, unit, keys):
    """っ before a unit: the consonant doubled (tch for ch), or っ and the unit typed apart."""
    doubled = [k[0] + k for k in keys if k[0] in table.DOUBLED_CONSONANTS]
    doubled += ["t" + k for k in keys if k.startswith("ch")]
    if not doubled:
        return None
    apart = [s + k for s in table.SOKUON.split() for k in keys]
    first_doubles = keys[0][0] in table.DOUBLED_CONSONANTS
    seqs = doubled + apart if first_doubles else apart + doubled
    return sokuon + unit, unique(seqs)


def hatsuon_row(hatsuon, unit, keys):
    """ん before a unit: a single n where an input method reads it as ん, or ん typed apart.
    Before な行 a single n (konnichiha, which an input method reads as こんいちは) is accepted too,
    after the nn form, since the trainer knows which kana comes next."""
    single = ["n" + k for k in keys if k[0] not in table.SINGLE_N_BEFORE_NOT]
    before_n = ["n" + k for k in keys if k[0] == "n"]
    if not single and not before_n:
        return None
    apart = {s: [s + k for k in keys] for s in table.HATSUON.split()}
    if keys[0][0] not in table.SINGLE_N_BEFORE_NOT:
        seqs = single + apart["nn"] + before_n
    else:
        seqs = apart["nn"] + single + before_n
    seqs += [k for s in table.HATSUON.split()[1:] for k in apart[s]]
    return hatsuon + unit, unique(seqs)


def romaji_rows():
    hira, kata = base_units()
    rows = []
    for units, sokuon, hatsuon in ((hira, "っ", "ん"), (kata, "ッ", "ン")):
        joined = []
        for unit, keys in units:
            if unit in (sokuon, hatsuon):
                continue
            for row in (sokuon_row(sokuon, unit, keys), hatsuon_row(hatsuon, unit, keys)):
                if row:
                    joined.append(row)
        rows += joined + units
    rows += sign_rows(kana=False)
    return order_rows(rows)


# ---- Kana -----------------------------------------------------------------------------------


def half_width_keys():
    """Full-width katakana -> its half-width key, from the half-width block of CP932."""
    keys = {}
    for code in range(0xA1, 0xE0):
        half = bytes([code]).decode("cp932")
        keys[unicodedata.normalize("NFKC", half)] = half
    return keys


def kana_keys(kana, half, substitutes):
    if kana in substitutes:
        return substitutes[kana]
    kata = katakana(kana)
    if kata in half:
        return half[kata]
    plain, *marks = unicodedata.normalize("NFD", kata)
    mark_keys = {"\u3099": "ﾞ", "\u309a": "ﾟ"}
    if plain in half and marks and all(m in mark_keys for m in marks):
        return half[plain] + "".join(mark_keys[m] for m in marks)
    raise ValueError(f"no kana key for {kana}")


def kana_rows():
    half = half_width_keys()
    substitutes = dict(parse_block(table.KANA_KEY_SUBSTITUTES))
    substitutes = {k: v[0] for k, v in substitutes.items()}
    rows = []
    for script in ("hira", "kata"):
        for code in range(ord("ぁ"), ord("ゖ") + 1):
            kana = chr(code) if script == "hira" else katakana(chr(code))
            if encodable(kana) and kana not in table.KANA_WITHOUT_KEY:
                rows.append((kana, [kana_keys(kana, half, substitutes)]))
    rows += sign_rows(kana=True)
    return order_rows(rows)


# ---- Signs and full-width characters --------------------------------------------------------


def sign_rows(kana):
    rows = []
    for unit, (roma, kana_key) in parse_block(table.SIGNS):
        key = roma if not kana or kana_key == "same" else kana_key
        if key != "none":
            rows.append((unit, [key]))
    rows.append((table.FULL_WIDTH_SPACE, [" "]))
    rows += [(d, [str(i)]) for i, d in enumerate(table.DIGITS)]
    for letters in (table.UPPER_LETTERS, table.LOWER_LETTERS):
        rows += [(c, [chr(ord("a") + i)]) for i, c in enumerate(letters)]
    return rows


# ---- Order and checks -----------------------------------------------------------------------


def order_rows(rows):
    """Longer units first, so that no row stands below a row whose unit begins it."""
    seen = set()
    for unit, _ in rows:
        if unit in seen:
            raise ValueError(f"two rows for {unit}")
        seen.add(unit)
    return sorted(rows, key=lambda row: -len(row[0]))


def check(rows):
    """Every row and every sequence must be reachable by the trainer's matching."""
    for index, (unit, seqs) in enumerate(rows):
        unit.encode("cp932")
        for earlier, _ in rows[:index]:
            if unit.startswith(earlier):
                raise ValueError(f"row {unit} is hidden by the row {earlier} above it")
        for j, seq in enumerate(seqs):
            if not seq or seq != seq.lower() or "\t" in seq:
                raise ValueError(f"bad sequence {seq!r} for {unit}")
            seq.encode("cp932")
            for before in seqs[:j]:
                if before.startswith(seq):
                    raise ValueError(f"{seq} for {unit} is hidden by {before}")


def render(title, rows):
    check(rows)
    lines = [f"// {title}", "// Generated by tools/keymap/generate_keymaps.py from kana_table.py."]
    lines += ["\t".join([unit] + seqs) for unit, seqs in rows]
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=REPO / "data" / "Env")
    args = parser.parse_args(argv)
    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "rKeyMap.dat").write_bytes(render("Lorvan romaji key map", romaji_rows()))
    (args.out / "kKeyMap.dat").write_bytes(render("Lorvan kana key map", kana_rows()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
