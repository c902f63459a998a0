#!/usr/bin/python3
"""Counts what a screenshot of the viewer shows of a found hit (standard library only).

    find_view.py VIEWER.ppm   prints "selected=N" (selection-blue pixels in the topic text) and
                              "top=Y" (the first pixel row with any, from the text's top; -1 for none)
"""

import sys

# The topic text's rectangle in the viewer window (x, y, width, height), in pixels.
TEXT = (72, 88, 273, 166)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4]


def main(path):
    width, _, pixels = read_ppm(path)
    x0, y0, w, h = TEXT
    selected = 0
    top = -1  # the first row of the text with selection blue in it, counted from the text's top
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            r, g, b = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
            blue = b > r + 60  # the paper and the ink are warm; only the selection is blue
            selected += blue
            if blue and top < 0:
                top = y - y0
    print(f"selected={selected}")
    print(f"top={top}")


if __name__ == "__main__":
    main(sys.argv[1])
