#!/usr/bin/python3
"""Byte-level judge for the end-to-end suite: what a save must make of help.txt, and what a
screenshot of the viewer shows. Standard library only.

  expect-save BEFORE AFTER LEFT TOP   exit 0 when AFTER is exactly BEFORE saved at LEFT, TOP twips
  with-position SOURCE TARGET LEFT TOP  writes SOURCE with its position lines set to LEFT, TOP
  without-position SOURCE TARGET [LEFT] writes SOURCE without position lines (but a left one)
  position FILE                        prints the left and top (twips) its last position lines give
  utf8-bom TARGET                      writes a small help file in UTF-8 with a byte-order mark
  utf16 TARGET                         writes the same help file in UTF-16 LE with a byte-order mark
  one-line TARGET BYTES                writes one line of BYTES letters without a blank or line end
  padded SOURCE TARGET BYTES           writes SOURCE with text lines of about BYTES in all behind it
  whole BEFORE AFTER                   exit 0 when AFTER is BEFORE as it was or saved at any position
  pixels PPM                           prints what the viewer's picture shows (see describe())
  same-picture A B                     exit 0 when two screenshots hold the same pixels
"""

import re
import sys

CRLF = b"\r\n"
LEFT_NAME = b"\x81\x9e4-"  # the diamond (code page 932) then "4-"
TOP_NAME = b"\x81\x9e5-"


def split_lines(data):
    """Lines end at CR LF or at a lone CR; a lone LF stays inside its line."""
    lines = re.split(rb"\r\n|\r", data)
    if lines and lines[-1] == b"":
        lines.pop()  # a line end at the very end opens no further line
    return lines


def coordinate(twips):
    number = int(twips)
    return (b" " + str(number).encode()) if number >= 0 else str(number).encode()


def saved(before, left, top):
    """The file a save writes: every line kept and ended by CR LF, each position line replaced,
    the missing ones added at the end (left before top)."""
    seen_left = seen_top = False
    out = []
    for line in split_lines(before):
        if line.startswith(LEFT_NAME):
            line, seen_left = LEFT_NAME + coordinate(left), True
        elif line.startswith(TOP_NAME):
            line, seen_top = TOP_NAME + coordinate(top), True
        out.append(line)
    data = CRLF.join(out) + CRLF
    if not seen_left:
        data += LEFT_NAME + coordinate(left) + CRLF
    if not seen_top:
        data += TOP_NAME + coordinate(top) + CRLF
    return data


def position(data):
    left = top = None
    for line in split_lines(data):
        if line.startswith(LEFT_NAME):
            left = float(line[len(LEFT_NAME):])
        elif line.startswith(TOP_NAME):
            top = float(line[len(TOP_NAME):])
    return left, top


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def expect_save(before_path, after_path, left, top):
    before = open(before_path, "rb").read()
    after = open(after_path, "rb").read()
    want = saved(before, left, top)
    if after == want:
        return 0
    at = first_difference(after, want)
    print(f"help.txt differs from a save at {left}, {top} twips: first at byte {at} "
          f"(got {after[max(0, at - 12):at + 24]!r}, want {want[max(0, at - 12):at + 24]!r}; "
          f"{len(after)} bytes, want {len(want)})")
    return 1


UTF8_BOM_SAMPLE = (
    "\ufeff●UTF-8 で保存したヘルプ\r\n"
    "この行はコードページ 932 ではありません。\r\n"
    "■トピック\r\n"
    "◇4- 1500\r\n"
    "Plain ASCII text.\r\n"
).encode("utf-8")


def one_line(path, size):
    letters = b"abcdefghijklmnopqrstuvwxyz0123456789"
    with open(path, "wb") as out:
        out.write((letters * (size // len(letters) + 1))[:size])


def padded(source, target, size):
    line = "この行は大きなファイルを作るための詰め物です。 padding text".encode("cp932") + CRLF
    data = open(source, "rb").read()
    open(target, "wb").write(data + line * (size // len(line)))


def expect_whole(before_path, after_path):
    """A save that was killed leaves either the old file or a whole new one, never a part."""
    before = open(before_path, "rb").read()
    after = open(after_path, "rb").read()
    if after == before:
        return 0
    left, top = position(after)
    if left is not None and top is not None and after == saved(before, left, top):
        return 0
    print(f"help.txt is neither the old file nor a whole save: {len(after)} bytes, "
          f"old {len(before)}, first difference at byte {first_difference(after, before)}")
    return 1


def read_ppm(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit P6 picture")
    return int(fields[1]), int(fields[2]), fields[4]


def describe(path):
    """Counts over the viewer's areas (window pixels): ink (dark text) in the text area and in the
    captions of the previous and contents buttons, selection blue in the list, and whether the
    picture is one flat colour (not yet painted)."""
    width, height, pixels = read_ppm(path)

    def count(rect, test):
        x0, y0, w, h = rect
        total = 0
        for y in range(y0, min(y0 + h, height)):
            row = pixels[(y * width + x0) * 3:(y * width + min(x0 + w, width)) * 3]
            total += sum(1 for i in range(0, len(row), 3) if test(row[i], row[i + 1], row[i + 2]))
        return total

    ink = lambda r, g, b: r + g + b < 300
    blue = lambda r, g, b: b > r + 60
    flat = pixels == pixels[:3] * (len(pixels) // 3)
    print(f"flat={int(flat)} text_ink={count((72, 88, 273, 166), ink)} "
          f"list_blue={count((64, 88, 297, 167), blue)} "
          f"previous_ink={count((56, 272, 67, 20), ink)} contents_ink={count((184, 264, 67, 20), ink)} "
          f"list_row={selected_row(width, pixels, blue)}")
    return 0


def selected_row(width, pixels, blue):
    """The shown row of the list that the selection band fills, counted from 0 at the list's top
    (-1 without a band); the band's own height is the row height."""
    x = 64 + 297 // 2
    rows = [y for y in range(89, 88 + 167) if blue(*pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])]
    if not rows:
        return -1
    return (rows[0] - 89) // (rows[-1] - rows[0] + 1)


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "expect-save":
        return expect_save(args[0], args[1], float(args[2]), float(args[3]))
    if command == "with-position":
        data = open(args[0], "rb").read()
        open(args[1], "wb").write(saved(data, float(args[2]), float(args[3])))
        return 0
    if command == "without-position":
        kept = [line for line in split_lines(open(args[0], "rb").read())
                if not line.startswith(LEFT_NAME) and not line.startswith(TOP_NAME)]
        if len(args) > 2:
            kept.append(LEFT_NAME + coordinate(float(args[2])))
        open(args[1], "wb").write(CRLF.join(kept) + CRLF)
        return 0
    if command == "position":
        left, top = position(open(args[0], "rb").read())
        print(int(left), int(top))
        return 0
    if command == "utf8-bom":
        open(args[0], "wb").write(UTF8_BOM_SAMPLE)
        return 0
    if command == "utf8-lf":
        open(args[0], "wb").write(UTF8_BOM_SAMPLE.decode("utf-8-sig").replace("\r\n", "\n").encode("utf-8"))
        return 0
    if command == "utf16":
        open(args[0], "wb").write(UTF8_BOM_SAMPLE.decode("utf-8").encode("utf-16-le"))
        return 0
    if command == "one-line":
        one_line(args[0], int(args[1]))
        return 0
    if command == "padded":
        padded(args[0], args[1], int(args[2]))
        return 0
    if command == "whole":
        return expect_whole(args[0], args[1])
    if command == "pixels":
        return describe(args[0])
    if command == "same-picture":
        return 0 if read_ppm(args[0]) == read_ppm(args[1]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
