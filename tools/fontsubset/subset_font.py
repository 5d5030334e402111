#!/usr/bin/python3
"""Cuts the UI font down to the characters the game can show, under a name of its own.

The characters come from every text file under the resource folders (documents, labels,
stage files, configuration), from the string literals of the given source folders, and
from printable ASCII (digits, scores, cat names). The result is a derived font in the
sense of the IPA Font License: it gets a new family, full, PostScript and file name, keeps
the original's copyright and licence records and says what it was made from.

    subset_font.py --font ipagp.ttf --out catroad-gothic.ttf \
        --text-dir resources --source-dir game --source-dir engine [--chars-out FILE]
"""
import argparse
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Catroad Gothic"
POSTSCRIPT = "CatroadGothic-Regular"
SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")

# A C++ string or character literal with an optional encoding prefix, or a comment.
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'
    r'|(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?P<raw>.*?)\)(?P=delim)"'
    r'|(?:u8|u|U|L)?"(?P<str>(?:[^"\\\n]|\\.)*)"'
    r"|(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*'",
    re.S)
ESCAPE = re.compile(r'\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]+|[0-7]{1,3}|.)', re.S)
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}


def unescape(body):
    def one(m):
        e = m.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        if e[0] == "x" or e[0].isdigit():
            return ""  # byte escapes spell no character of their own here
        return SIMPLE_ESCAPES.get(e, e)
    return ESCAPE.sub(one, body)


def literals(source_text):
    for m in TOKEN.finditer(source_text):
        if m.group("raw") is not None:
            yield m.group("raw")
        elif m.group("str") is not None:
            yield unescape(m.group("str"))


def files_under(folder, suffixes=None):
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            if suffixes is None or name.endswith(suffixes):
                yield os.path.join(root, name)


def read_utf8(path):
    with open(path, "rb") as f:
        data = f.read()
    if b"\0" in data:
        return None  # binary: not a text the game shows
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return None


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def collect(text_dirs, source_dirs):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder in text_dirs:
        for path in files_under(folder):
            text = read_utf8(path)
            if text is None:
                continue
            chars.update(text)
            if path.endswith(".json"):
                # Labels may be written as \u escapes: take the characters they stand for.
                try:
                    for string in json_strings(json.loads(text)):
                        chars.update(string)
                except ValueError:
                    pass
    for folder in source_dirs:
        for path in files_under(folder, SOURCE_SUFFIXES):
            text = read_utf8(path)
            if text is None:
                continue
            for lit in literals(text):
                chars.update(lit)
    # Line breaks and tabs are layout, not glyphs.
    return sorted(c for c in chars if ord(c) >= 0x20 and not 0x7F <= ord(c) < 0xA0)


def rename(font, original_family):
    name = font["name"]
    notice = ("Derived from %s by catroad's build: reduced to the characters the game "
              "shows and renamed, as the IPA Font License Agreement v1.0 asks of "
              "derived fonts." % original_family)
    keep = {0, 2, 5, 13, 14}  # copyright, style, version, licence and its address
    name.names = [r for r in name.names if r.nameID in keep]
    for name_id, value in ((1, FAMILY), (3, POSTSCRIPT + ";subset"), (4, FAMILY),
                           (6, POSTSCRIPT), (10, notice)):
        name.setName(value, name_id, 3, 1, 0x409)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--font", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--text-dir", action="append", default=[])
    p.add_argument("--source-dir", action="append", default=[])
    p.add_argument("--chars-out")
    a = p.parse_args(argv)

    chars = collect(a.text_dir, a.source_dir)
    font = TTFont(a.font)
    cmap = font.getBestCmap()
    missing = [c for c in chars if ord(c) not in cmap]
    if missing:
        print("subset_font: the font has no glyph for: %s" %
              " ".join("U+%04X" % ord(c) for c in missing), file=sys.stderr)

    opts = subset.Options()
    opts.layout_features = ["*"]  # keep vertical and width forms the text layout may ask for
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.hinting = False  # drawn through stb_truetype, which ignores hints
    opts.drop_tables += ["vhea", "vmtx"]  # no vertical text in this game
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=[ord(c) for c in chars])
    original_family = font["name"].getDebugName(1) or "the original font"
    sub.subset(font)
    rename(font, original_family)

    tmp = a.out + ".tmp"
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    font.save(tmp)
    os.replace(tmp, a.out)
    if a.chars_out:
        with open(a.chars_out, "w", encoding="utf-8") as f:
            f.write("".join(chars))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
