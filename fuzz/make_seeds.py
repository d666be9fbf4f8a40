#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets from the shipped data (run again when data/ changes)."""
import pathlib
import re
import sqlite3
import sys
import tempfile

root = pathlib.Path(__file__).resolve().parent.parent
data = root / "data"
corpus = pathlib.Path(__file__).resolve().parent / "corpus"


def lines_of(raw: bytes, count: int) -> bytes:
    return b"\r\n".join(raw.split(b"\r\n")[:count]) + b"\r\n"


def ends(raw: bytes, eol: bytes) -> bytes:
    return raw.replace(b"\r\n", eol)


def provider_input(strings, rest: bytes, tail: bytes) -> bytes:
    """Bytes that FuzzedDataProvider hands out as the given strings (taken from the front, each
    ended by a backslash and one more byte), then `rest`; the numbers come from `tail`, read
    backwards from the end."""
    return b"".join(s + b"\\ " for s in strings) + rest + tail


def seeds():
    quests = sorted((data / "Quest").glob("*.txt"))
    words = (data / "Quest" / "07_words.txt").read_bytes()
    kana_q = (data / "Quest" / "25_kana_home.txt").read_bytes()
    roma = (data / "Env" / "rKeyMap.dat").read_bytes()
    kana = (data / "Env" / "kKeyMap.dat").read_bytes()
    qlist = (data / "Env" / "QList.dat").read_bytes()

    yield "textfile", "words_crlf", words
    yield "textfile", "words_lf", ends(words, b"\n")
    yield "textfile", "words_cr", ends(words, b"\r")
    yield "textfile", "words_lfcr", ends(words, b"\n\r")
    yield "textfile", "words_nul", words[:60] + b"\0" + words[60:]
    yield "textfile", "qlist", qlist

    # A map, then a NUL, then the text to cut.
    # Small seeds keep the fuzzer fast; it grows them where that finds something new.
    yield "keymap", "kana_map", lines_of(kana, 16) + b"\0" + lines_of(kana_q, 4)
    yield "keymap", "roma_map", lines_of(roma, 6) + b"\0" + lines_of(words, 4)
    yield "keymap", "roma_map_lf", ends(lines_of(roma, 4), b"\n") + b"\0" + words[:120]

    yield "quest", "qlist", qlist
    for q in quests[:4] + quests[-2:]:
        yield "quest", q.stem, q.read_bytes()
    yield "quest", "words_cr", ends(words, b"\r")

    # Settings files: as the program writes them, and as a user may have edited them. The last
    # bytes pick the key (one byte), plain text or a number (one byte) and the number (four).
    written = (b"[App]\r\nPath=/opt/Lorvan/\r\n[Env]\r\nCharDist=0\r\nKana=1\r\nIme=0\r\n"
               b"Record=1\r\nCDR=0\r\n[Wind]\r\nHight=500\r\nWidth=700\r\n[Label]\r\n"
               b"One=24\r\nTwo=56\r\n")
    edited = ("; 手で書いた\n[ env ]\n  kana = \"1\"\n[Wind]\rHight=0x1F4\rwidth= $2BC \n"
              "[その他]\nキー=値\n[App]\npath='/home/太郎/Lorvan/'").encode("cp932")
    for index in range(0, 12, 3):
        yield "ini", f"written_{index}", provider_input([b"/new/place/"], written,
                                                       b"\x00" + b"\x07\x00\x00\x00" + bytes([index]))
        yield "ini", f"edited_{index}", provider_input([" 空白 ".encode("cp932")], edited,
                                                      b"\x00" + b"\xf4\x01\x00\x00" + bytes([index]))
    yield "ini", "number", provider_input([b""], written, b"\x01" + b"\xff\xff\xff\xff" + b"\x06")

    # Record logs: the title and the user name come first; the counts are the last twelve bytes.
    header = "記録日時\t問題タイトル\tタイプミス数\tタイピング時間(秒)\t打数".encode("cp932")
    record = "2024/03/05 9:07:03\t基礎\t3\t65\t250".encode("cp932")
    counts = b"\x03\x00\x00\x00\x41\x00\x00\x00\xfa\x00\x00\x00"
    title = "基礎".encode("cp932")
    yield "record", "short", provider_input([title, b"Lorvan"], header + b"\r\n" + record + b"\r\n", counts)
    yield "record", "full", provider_input([title, b"Hanako"], b"\r\n".join([header] + [record] * 100) + b"\r\n", counts)
    yield "record", "no_header", provider_input([title, b"../x"], record + b"\n" + record + b"\n", counts)
    yield "record", "empty", provider_input([title, b"."], b"", counts)

    yield "cp932", "words", words
    yield "cp932", "kana_map", kana
    yield "cp932", "qlist", qlist


def history_steps():
    """The CREATE statements of each version, as the history's own source has them."""
    source = (root / "trainer" / "store" / "History.cpp").read_text(encoding="utf-8")
    body = source[source.index("Migrations()"):source.index("static_assert(SchemaVersion")]
    steps, step = [], ""
    for literal, comma in re.findall(r'"((?:[^"\\]|\\.)*)"\s*(,?)', body):
        step += literal.replace('\\"', '"')
        if comma:
            steps.append(step)
            step = ""
    version_table = re.search(r'VersionTable = "([^"]*)"', source).group(1)
    return version_table, steps


def history_file(version, extra=""):
    """A small history of this program at a version (pages of 512 bytes), with `extra` run on it."""
    version_table, steps = history_steps()
    with tempfile.TemporaryDirectory() as scratch:
        path = pathlib.Path(scratch) / "h.db"
        db = sqlite3.connect(path)
        db.executescript("PRAGMA page_size=512; PRAGMA application_id=1282372214;" + version_table
                         + f"INSERT INTO schema_version VALUES({version});"
                         + "".join(steps[:version]))
        if version >= 1:
            db.execute("INSERT INTO runs(utc_ms, offset_sec, quest_title, mode, type_count,"
                       " miss_count, elapsed_ms, elapsed_sec) VALUES(1, 0, x'71', 0, 10, 1, 9000, 9)")
            db.execute("INSERT INTO run_keys VALUES(1, 0, 107, 1, 0, 0, 0)")
        db.executescript(extra)
        db.commit()
        db.close()
        return path.read_bytes()


def history_seeds():
    endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"
    current = len(history_steps()[1])
    yield "current", history_file(current)
    yield "older", history_file(1)
    yield "newer", history_file(current, "UPDATE schema_version SET version = 99;")
    yield "trigger", history_file(current, f"CREATE TRIGGER t AFTER INSERT ON runs BEGIN SELECT ({endless}); END;")
    yield "view", history_file(current, f"DROP TABLE course_progress; CREATE VIEW course_progress AS {endless};")
    yield "foreign", history_file(0, "CREATE TABLE notes(x);")


def main():
    for name, raw in history_seeds():
        (corpus / "history").mkdir(parents=True, exist_ok=True)
        (corpus / "history" / name).write_bytes(raw)
    for target, name, raw in seeds():
        folder = corpus / target
        folder.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(raw)
    return 0


if __name__ == "__main__":
    sys.exit(main())
