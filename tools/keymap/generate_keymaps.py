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


def half_width_forms():
    """Full-width katakana and signs -> their half-width form in CP932 (ガ -> ｶﾞ)."""
    forms = {}
    for code in range(0xA1, 0xE0):
        half = bytes([code]).decode("cp932")
        forms[unicodedata.normalize("NFKC", half)] = half
    for full, half in list(forms.items()):
        for mark, half_mark in (("\u3099", "ﾞ"), ("\u309a", "ﾟ")):
            voiced = unicodedata.normalize("NFC", full + mark)
            if len(voiced) == 1 and encodable(voiced):
                forms[voiced] = half + half_mark
    return forms


HALF_WIDTH = half_width_forms()


def half_width(text):
    """The half-width form of a katakana text, or None where a character has none (ヵ, ヮ)."""
    if not all(c in HALF_WIDTH for c in text):
        return None
    return "".join(HALF_WIDTH[c] for c in text)


# ---- Romaji ---------------------------------------------------------------------------------


def base_units():
    """Every single kana and combination, in hiragana, katakana and half-width katakana, with
    all its spellings."""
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
    half = [(half_width(unit), keys) for unit, keys in kata if half_width(unit)]
    return hira, kata, half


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


def hatsuon_row(hatsuon, unit, keys, single_first=True):
    """ん before a unit: a single n where an input method reads it as ん, or ん typed apart.
    Before な行 a single n (konnichiha, which an input method reads as こんいちは) is accepted too,
    after the nn form, since the trainer knows which kana comes next. single_first: a single n,
    where it is accepted, is the shown spelling."""
    single = ["n" + k for k in keys if k[0] not in table.SINGLE_N_BEFORE_NOT]
    before_n = ["n" + k for k in keys if k[0] == "n" and unit != hatsuon]
    if not single and not before_n:
        return None
    apart = {s: [s + k for k in keys] for s in table.HATSUON.split()}
    if single_first and keys[0][0] not in table.SINGLE_N_BEFORE_NOT:
        seqs = single + apart["nn"] + before_n
    else:
        seqs = apart["nn"] + single + before_n
    seqs += [k for s in table.HATSUON.split()[1:] for k in apart[s]]
    return hatsuon + unit, unique(seqs)


def romaji_rows():
    hira, kata, half = base_units()
    signs = sign_rows(kana=False)
    # ん before a sign or a digit (みかん。): the input method closes a single n there too. The
    # nn form stays the shown one, as it is the spelling that closes ん everywhere.
    full_signs = [(u, k) for u, k in signs if u not in table.UPPER_LETTERS + table.LOWER_LETTERS
                  and u != table.FULL_WIDTH_SPACE]
    half_signs = half_width_sign_rows()
    rows = []
    for units, sokuon, hatsuon, after in ((hira, "っ", "ん", full_signs),
                                          (kata, "ッ", "ン", full_signs),
                                          (half, "ｯ", "ﾝ", half_signs)):
        joined = []
        for unit, keys in units:
            for row in (sokuon_row(sokuon, unit, keys), hatsuon_row(hatsuon, unit, keys)):
                if row:
                    joined.append(row)
        for unit, keys in after:
            row = hatsuon_row(hatsuon, unit, keys, single_first=False)
            if row:
                joined.append(row)
        rows += joined + units
    rows += signs + half_signs
    return order_rows(rows)


def half_width_sign_rows():
    romaji = dict(sign_rows(kana=False))
    return [(half, romaji[full]) for half, (full,) in parse_block(table.HALF_WIDTH_SIGNS)]


# ---- Kana -----------------------------------------------------------------------------------


def kana_keys(kana, substitutes):
    if kana in substitutes:
        return substitutes[kana]
    keys = half_width(katakana(kana))
    if keys is None:
        raise ValueError(f"no kana key for {kana}")
    return keys


def kana_rows():
    """Every kana by its key; half-width katakana by themselves, a voiced one as one unit (ｶﾞ),
    so that ﾐ in a text is a kana like any other."""
    substitutes = dict(parse_block(table.KANA_KEY_SUBSTITUTES))
    substitutes = {k: v[0] for k, v in substitutes.items()}
    rows = []
    for script in ("hira", "kata"):
        for code in range(ord("ぁ"), ord("ゖ") + 1):
            kana = chr(code) if script == "hira" else katakana(chr(code))
            if encodable(kana) and kana not in table.KANA_WITHOUT_KEY:
                rows.append((kana, [kana_keys(kana, substitutes)]))
    for code in range(0xA1, 0xE0):
        single = bytes([code]).decode("cp932")
        rows.append((single, [single]))
    rows += [(h, [h]) for h in HALF_WIDTH.values() if len(h) == 2]
    rows += sign_rows(kana=True)
    return order_rows(rows)


# ---- Signs and full-width characters --------------------------------------------------------


def sign_rows(kana):
    rows = []
    for unit, (kana_key, *romaji) in parse_block(table.SIGNS):
        if not kana:
            if romaji:
                rows.append((unit, romaji))
        elif kana_key != "none":
            rows.append((unit, [romaji[0] if kana_key == "same" else kana_key]))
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
                if before.startswith(seq) or seq.startswith(before):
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
