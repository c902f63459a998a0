#!/usr/bin/env python3
"""Contrast of every text of the paper design against the picture under it.

For each text, the ratio (as the accessibility guidelines define it) of its ink against every
pixel of the background picture inside the text's rectangle, at 100 %: the worst pixel, the
median, and the share of pixels below 4.5:1 and below 7:1. Texts on a plain colour are measured
against that colour. Reads the pictures through ImageMagick's convert; changes nothing.

usage: tools/paper_contrast.py [ASSETS_DIR]
"""
import os
import statistics
import subprocess
import sys

VIEWER_INK = (128, 64, 0)
ABOUT_INK = (128, 64, 64)
PAPER = (250, 247, 220)
# The classic list marks its selection in the style's highlight colour with white text.
FUSION_HIGHLIGHT = (48, 140, 198)

# name, picture, picture's offset in the window, rectangle in the window (x, y, w, h), ink
TEXTS_ON_PICTURES = [
    ("viewer title (Label3)", "viewer_background.bmp", (0, 0), (65, 67, 297, 25), VIEWER_INK),
    ("viewer ←前へ", "viewer_background.bmp", (0, 0), (56, 272, 67, 20), VIEWER_INK),
    ("viewer ↑目次へ", "viewer_background.bmp", (0, 0), (184, 264, 67, 20), VIEWER_INK),
    ("viewer 次へ→", "viewer_background.bmp", (0, 0), (304, 256, 67, 20), VIEWER_INK),
    ("viewer ×", "viewer_background.bmp", (0, 0), (368, 288, 43, 28), VIEWER_INK),
    ("viewer ↑ (scroll)", "viewer_background.bmp", (0, 0), (344, 96, 27, 28), VIEWER_INK),
    ("viewer ↓ (scroll)", "viewer_background.bmp", (0, 0), (344, 224, 27, 28), VIEWER_INK),
    ("viewer ？", "viewer_background.bmp", (0, 0), (32, 304, 19, 23), VIEWER_INK),
    ("about title (Label2)", "about_background.jpg", (0, 2), (17, 11, 203, 22), ABOUT_INK),
    ("about paragraphs (Label3)", "about_background.jpg", (0, 2), (18, 81, 203, 96), ABOUT_INK),
    ("about link (Label1)", "about_background.jpg", (0, 2), (24, 223, 193, 33), ABOUT_INK),
    ("find count", "find_background.jpg", (0, 0), (22, 52, 256, 20), VIEWER_INK),
    ("find kana option", "find_background.jpg", (0, 0), (22, 220, 256, 22), VIEWER_INK),
]
TEXTS_ON_COLOURS = [
    ("viewer list and topic text on the paper colour", VIEWER_INK, PAPER),
    ("find field and hits on the paper colour", VIEWER_INK, PAPER),
    ("list selection: white on the style's highlight", (255, 255, 255), FUSION_HIGHLIGHT),
]


def linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(one, other):
    a, b = luminance(one), luminance(other)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def read_picture(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at:]


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    pictures = {}
    print(f"{'text':48} {'worst':>6} {'median':>7} {'<4.5':>6} {'<7':>6}")
    for name, picture, (dx, dy), (x, y, w, h), ink in TEXTS_ON_PICTURES:
        if picture not in pictures:
            pictures[picture] = read_picture(os.path.join(assets, picture))
        width, height, pixels = pictures[picture]
        ratios = []
        for py in range(y - dy, y - dy + h):
            for px in range(x - dx, x - dx + w):
                if 0 <= px < width and 0 <= py < height:
                    at = 3 * (py * width + px)
                    ratios.append(ratio(ink, tuple(pixels[at:at + 3])))
        below = lambda limit: 100.0 * sum(r < limit for r in ratios) / len(ratios)
        print(f"{name:48} {min(ratios):6.2f} {statistics.median(ratios):7.2f} {below(4.5):5.0f}% {below(7):5.0f}%")
    for name, ink, under in TEXTS_ON_COLOURS:
        value = ratio(ink, under)
        print(f"{name:48} {value:6.2f} {value:7.2f} {'':>6} {'':>6}")


if __name__ == "__main__":
    main()
