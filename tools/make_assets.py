#!/usr/bin/python3
"""Draws Pallaview's pictures and writes them into assets/.

    /usr/bin/python3 tools/make_assets.py [output-directory]

Each picture of a window is drawn at the size the window shows it and at 2x and 3x that
(name@2x.ext, name@3x.ext) for screens that scale. Everything is drawn from code (Pillow only, Debian's python3-pil; no numpy) with fixed random
seeds, so running it again gives the same files.
"""

import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "assets")

FONT_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
FONT_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


# --------------------------------------------------------------------------
# small helpers

def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def value_noise(w, h, cell, rng, blur=None):
    """Smooth noise as an 'L' image: a coarse random grid scaled up bicubically."""
    gw, gh = w // cell + 3, h // cell + 3
    g = Image.new("L", (gw, gh))
    g.putdata([rng.randrange(256) for _ in range(gw * gh)])
    big = g.resize((gw * cell, gh * cell), Image.BICUBIC)
    big = big.crop((cell, cell, cell + w, cell + h))
    if blur:
        big = big.filter(ImageFilter.GaussianBlur(blur))
    return big


def fine_noise(w, h, rng, lo=0, hi=255):
    n = Image.new("L", (w, h))
    n.putdata([rng.randint(lo, hi) for _ in range(w * h)])
    return n


def smooth_wave(n, rng, terms):
    """A closed (periodic) wave sampled at n points: sum of sines.
    terms: list of (frequency, amplitude)."""
    phases = [(f, a, rng.uniform(0, 2 * math.pi)) for f, a in terms]
    return [sum(a * math.sin(f * 2 * math.pi * i / n + p) for f, a, p in phases)
            for i in range(n)]


def jagged(n, rng, amp, smooth=2):
    """Torn-paper jitter: a random walk pulled back to zero, lightly smoothed,
    rough in some stretches and calmer in others."""
    rough = smooth_wave(n, rng, [(5, 0.35), (9, 0.25), (14, 0.2)])
    v, w, out = 0.0, 0.0, []
    for i in range(n):
        v = v * 0.72 + rng.gauss(0, amp) * (1.0 + rough[i])
        w = w * 0.96 + rng.gauss(0, amp * 0.35)
        out.append(v + w)
    for _ in range(smooth):
        out = [(out[i - 1] + 2 * out[i] + out[(i + 1) % n]) / 4 for i in range(n)]
    return out


def superellipse(cx, cy, a, b, exps, n):
    """Points on a rounded-rectangle outline, starting at the right and going
    clockwise on screen (y down).  exps(t) gives the squareness at angle t."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        e = exps(t)
        c, s = math.cos(t), math.sin(t)
        x = cx + a * math.copysign(abs(c) ** (2 / e), c)
        y = cy + b * math.copysign(abs(s) ** (2 / e), s)
        pts.append((x, y))
    return pts


def resample(pts, n):
    """The same closed outline with n points spaced evenly along its length."""
    seg = []
    total = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        L = math.hypot(x1 - x0, y1 - y0)
        seg.append((total, L, x0, y0, x1, y1))
        total += L
    out, j = [], 0
    for k in range(n):
        d = total * k / n
        while seg[j][0] + seg[j][1] < d:
            j += 1
        s0, L, x0, y0, x1, y1 = seg[j]
        u = (d - s0) / L if L else 0.0
        out.append((x0 + (x1 - x0) * u, y0 + (y1 - y0) * u))
    return out


def normals(pts):
    n = len(pts)
    out = []
    for i in range(n):
        x0, y0 = pts[i - 1]
        x1, y1 = pts[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy) or 1.0
        # clockwise on screen: outward normal is (dy, -dx)
        out.append((dy / L, -dx / L))
    return out


def offset(pts, amounts):
    nn = normals(pts)
    return [(x + nx * d, y + ny * d) for (x, y), (nx, ny), d in zip(pts, nn, amounts)]


def nearest_index(pts, target):
    tx, ty = target
    return min(range(len(pts)), key=lambda i: (pts[i][0] - tx) ** 2 + (pts[i][1] - ty) ** 2)


def add_tear(amounts, idx, depth, half, rng):
    """Cut a small ragged V-shaped tear into an outline offset list."""
    n = len(amounts)
    lean = rng.uniform(-0.35, 0.35)
    for k in range(-half, half + 1):
        u = k / half
        prof = max(0.0, 1 - abs(u - lean * (1 - abs(u))))  # slightly skewed V
        prof = prof ** 1.4
        amounts[(idx + k) % n] -= depth * prof + rng.uniform(0, 0.6) * prof


def mask_from(pts, size, ss):
    """Antialiased mask of a polygon given in picture pixels."""
    w, h = size
    m = Image.new("L", (w * ss, h * ss), 0)
    ImageDraw.Draw(m).polygon([(x * ss, y * ss) for x, y in pts], fill=255)
    return m.resize((w, h), Image.LANCZOS)


def outline_mask(pts, size, ss, width):
    w, h = size
    m = Image.new("L", (w * ss, h * ss), 0)
    sp = [(x * ss, y * ss) for x, y in pts]
    ImageDraw.Draw(m).line(sp + [sp[0]], fill=255, width=max(1, int(round(width * ss))),
                           joint="curve")
    return m.resize((w, h), Image.LANCZOS)


def shifted(im, dx, dy):
    """Move an image's content by (dx, dy) without wrapping round."""
    out = Image.new(im.mode, im.size, 0)
    out.paste(im, (dx, dy))
    return out


def solid(size, colour):
    return Image.new("RGB", size, colour)


def paper_texture(size, base, rng, strength=1.0, weave=4, scale=1):
    """Cream writing paper with a fine basket-weave grain; scale times finer drawn."""
    w, h = size
    grain = fine_noise(w // scale + 1, h // scale + 1, rng).resize((w, h), Image.BICUBIC)
    gpx = grain.load()
    cloud = value_noise(w, h, 24 * scale, rng, blur=6 * scale).load()
    img = Image.new("RGB", size)
    px = img.load()
    for y in range(h):
        for x in range(w):
            cx, cy = x // weave, y // weave
            if (cx + cy) & 1:
                t = math.sin((y % weave + 0.5) / weave * math.pi)   # threads running across
                thread = 0.6 * math.cos(x / scale * 1.7 + cy)
            else:
                t = math.sin((x % weave + 0.5) / weave * math.pi)   # threads running down
                thread = 0.6 * math.cos(y / scale * 1.7 + cx)
            d = ((t - 0.64) * 5.0 + thread + (gpx[x, y] - 128) / 64.0
                 + (cloud[x, y] - 128) / 40.0) * strength
            px[x, y] = (max(0, min(255, int(base[0] + d))),
                        max(0, min(255, int(base[1] + d))),
                        max(0, min(255, int(base[2] + d * 1.25))))
    return img


def measure_runs(mask, x=None, y=None, thresh=128):
    """First and last pixel of the mask along a row or a column."""
    w, h = mask.size
    px = mask.load()
    if y is not None:
        inside = [i for i in range(w) if px[i, y] >= thresh]
    else:
        inside = [i for i in range(h) if px[x, i] >= thresh]
    return (inside[0], inside[-1]) if inside else (None, None)


# --------------------------------------------------------------------------
# raw pictures

def save_raw_bmp(img, path):
    """A top-down 32-bit BMP: each pixel blue, green, red and 255, rows from the top. That is how
    the toolkit holds a picture it draws as it is, so the viewer draws it from where it lies in the
    program, with nothing to decode or convert before its first picture."""
    w, h = img.size
    pixels = img.convert("RGB").convert("RGBA").tobytes("raw", "BGRA")
    # The headers are padded to 64 bytes, so the pixels keep the alignment of the file's start.
    start = 64
    file_header = struct.pack("<2sIHHI", b"BM", start + len(pixels), 0, 0, start)
    info_header = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 32, 0, len(pixels), 3780, 3780, 0, 0)
    headers = file_header + info_header
    with open(path, "wb") as out:
        out.write(headers + bytes(start - len(headers)) + pixels)


# --------------------------------------------------------------------------
# viewer background

# The pictures are drawn at the size the windows show them (SHOWN) and at SCALES times that, each
# from the same outlines: the outlines come from one random source, the textures from another.
SCALES = (1, 2, 3)
VIEWER_SHOWN = (432, 337)
ABOUT_SHOWN = (243, 270)
FIND_SHOWN = (300, 260)


def scaled_name(name, k):
    """viewer_background.bmp at 1x, viewer_background@2x.bmp at 2x, and so on."""
    if k == 1:
        return name
    stem, ext = os.path.splitext(name)
    return "%s@%dx%s" % (stem, k, ext)


def viewer_outlines():
    """The panel's and the band's torn edges in the picture's shown pixels.  They were laid out
    on a 424 x 334 grid; stretching the points (not the pixels) fits them to the shown size."""
    W, H = 424, 334
    SS = 4
    rng = random.Random(1994)
    N = 1800

    # --- the cream panel (inner edge of the band)
    panel_wave = smooth_wave(N, rng, [(3, 1.6), (5, 1.4), (7, 1.1), (11, 0.7), (17, 0.4)])
    panel_jag = jagged(N, rng, 0.85)
    cx, cy, a, b = 209.0, 174.0, 149.5, 110.5
    sq = lambda t: 7.0
    for _ in range(6):   # fit the measured extents along the centre lines
        base = resample(superellipse(cx, cy, a, b, sq, 4 * N), N)
        inner = offset(base, [w + j for w, j in zip(panel_wave, panel_jag)])
        m = mask_from(inner, (W, H), SS)
        l, r = measure_runs(m, y=H // 2)
        t, bt = measure_runs(m, x=W // 2)
        cx += ((60 - l) + (358 - r)) / 2
        a += ((358 - r) - (60 - l)) / 2
        cy += ((64 - t) + (284 - bt)) / 2
        b += ((284 - bt) - (64 - t)) / 2
    inner = offset(resample(superellipse(cx, cy, a, b, sq, 4 * N), N),
                   [w + j for w, j in zip(panel_wave, panel_jag)])

    # --- the outer torn edge of the band; squarer at the bottom corners where
    #     the help and close buttons sit on it
    def outer_sq(t):
        s = math.sin(t)         # > 0: lower half on screen
        return 5.0 + 4.0 * max(0.0, s) ** 0.6
    ocx, ocy, oa, ob = 211.0, 174.5, 192.0, 151.0
    obase = resample(superellipse(ocx, ocy, oa, ob, outer_sq, 4 * N), N)
    owave = smooth_wave(N, rng, [(2, 2.0), (4, 2.2), (6, 1.6), (9, 1.2), (13, 0.8), (23, 0.5)])
    ojag = jagged(N, rng, 1.0)
    oamt = [w + j for w, j in zip(owave, ojag)]
    # tears: two on the top edge right of the middle, one on the left, two at the bottom
    for target, depth, half in [((258, 20), 17, 7), ((322, 22), 13, 6),
                                ((17, 132), 16, 7),
                                ((124, 330), 14, 6), ((268, 330), 17, 7)]:
        add_tear(oamt, nearest_index(obase, target), depth, half, rng)
    outer = offset(obase, oamt)
    # a paler fibrous rim just inside the torn outer edge
    rim_amt = [oa_ - (1.2 + 1.4 * (0.5 + 0.5 * math.sin(i * 0.11)) + abs(j) * 0.8)
               for i, (oa_, j) in enumerate(zip(oamt, jagged(N, rng, 0.8)))]
    rim = offset(obase, rim_amt)

    sx, sy = VIEWER_SHOWN[0] / W, VIEWER_SHOWN[1] / H
    stretch = lambda pts: [(x * sx, y * sy) for x, y in pts]
    return stretch(inner), stretch(outer), stretch(rim)


def viewer_background(path, k, outlines):
    W, H = VIEWER_SHOWN[0] * k, VIEWER_SHOWN[1] * k
    SS = 4
    rng = random.Random(1994 + k)
    GROUND = (240, 252, 228)
    TAN = (198, 151, 107)
    TAN_LIGHT = (212, 168, 124)
    TAN_DARK = (160, 112, 72)
    OUTLINE = (74, 46, 24)
    CREAM = (242, 239, 188)
    inner, outer, rim_edge = ([(x * k, y * k) for x, y in pts] for pts in outlines)

    outer_m = mask_from(outer, (W, H), SS)
    inner_m = mask_from(inner, (W, H), SS)
    band_m = ImageChops.subtract(outer_m, inner_m)
    if k == 1:
        l, r = measure_runs(inner_m, y=H // 2)
        t, b = measure_runs(inner_m, x=W // 2)
        print("  panel along centre lines: x %s..%s, y %s..%s" % (l, r, t, b))

    # --- ground with a faint shadow under the band
    img = solid((W, H), GROUND)
    gn = value_noise(W, H, 40 * k, rng, blur=10 * k)
    img = Image.composite(solid((W, H), (246, 254, 236)), img, gn.point(lambda v: max(0, v - 110)))
    shadow = shifted(outer_m, 3 * k, 4 * k).filter(ImageFilter.GaussianBlur(3.5 * k))
    img = Image.composite(solid((W, H), (196, 214, 184)), img, shadow.point(lambda v: v * 150 // 255))

    # --- the band: mottled tan, darker towards its edges, with fibres
    mott = value_noise(W, H, 22 * k, rng, blur=4 * k)
    band = Image.composite(solid((W, H), TAN_LIGHT), solid((W, H), TAN), mott)
    # short fibres: stretched noise in two directions
    fib_a = fine_noise(W // 6 + 1, H // k, rng).resize((W, H), Image.BILINEAR)
    fib_b = fine_noise(W // k, H // 6 + 1, rng).resize((W, H), Image.BILINEAR)
    fib = ImageChops.multiply(fib_a, fib_b).filter(ImageFilter.GaussianBlur(0.6 * k))
    band = Image.composite(solid((W, H), (182, 134, 92)), band,
                           fib.point(lambda v: max(0, v - 100) * 3 // 2))
    speck = fine_noise(W // k, H // k, rng).resize((W, H), Image.BICUBIC)
    band = Image.composite(solid((W, H), (224, 186, 146)), band,
                           speck.point(lambda v: 120 if v > 244 else 0))
    edge = band_m.filter(ImageFilter.GaussianBlur(5 * k))
    band = Image.composite(band, solid((W, H), TAN_DARK), edge.point(lambda v: min(255, v * 2)))
    rim = ImageChops.subtract(outer_m, mask_from(rim_edge, (W, H), SS))
    band = Image.composite(solid((W, H), (236, 212, 176)), band, rim.point(lambda v: v * 200 // 255))
    img = Image.composite(band, img, band_m)

    # --- the cream panel, with a soft shade thrown by the band on its edge
    paper = paper_texture((W, H), CREAM, rng, strength=1.35, weave=4 * k, scale=k)
    inshade = shifted(ImageChops.invert(inner_m), 2 * k, 2 * k).filter(ImageFilter.GaussianBlur(3 * k))
    paper = Image.composite(solid((W, H), (214, 204, 150)), paper, inshade.point(lambda v: v * 140 // 255))
    img = Image.composite(paper, img, inner_m)

    # --- thin dark outlines on both torn edges
    for pts, wdt in ((outer, 1.1), (inner, 1.0)):
        img = Image.composite(solid((W, H), OUTLINE), img, outline_mask(pts, (W, H), SS, wdt * k))

    if k == 1:
        bp = band_m.load()
        for name, x, y in (("help button", 41, 312), ("close button", 382, 299)):
            print("  band under the %s: %d/255" % (name, bp[x, y]))
    save_raw_bmp(img, path)


# --------------------------------------------------------------------------
# about window background

def rounded_mask(size, ss, k, box, inset, radius):
    """A panel's rounded shape at size (shown pixels times k), drawn ss times finer and shrunk,
    with box and radius in shown pixels and the panel shrunk by inset shown pixels."""
    W, H = size
    Z = ss * k
    x0, y0, x1, y1 = box
    m = Image.new("L", (W * ss, H * ss), 0)
    ImageDraw.Draw(m).rounded_rectangle(
        ((x0 + inset) * Z, (y0 + inset) * Z, (x1 + 1 - inset) * Z - 1, (y1 + 1 - inset) * Z - 1),
        radius=max(0, radius - inset) * Z, fill=255)
    return m.resize((W, H), Image.LANCZOS)


def framed_panel(img, paper, mask_at, k=1):
    """A panel of the About window's kind: a black line, a gold-brown moulding, a black line, then
    the paper, with a faint shade along the inside of the frame's top and left. mask_at(inset)
    gives the panel's shape shrunk by inset shown pixels; k is the picture's scale."""
    black = (24, 16, 8)
    rings = [(0, black), (1, (236, 204, 124)), (2, (212, 164, 74)), (3, (190, 138, 54)),
             (4, (150, 98, 36)), (5, black)]
    for inset, col in rings:
        img = Image.composite(solid(img.size, col), img, mask_at(inset))
    inner = mask_at(6)
    img = Image.composite(paper, img, inner)
    edge = ImageChops.subtract(inner, shifted(inner, 2 * k, 2 * k)).filter(ImageFilter.GaussianBlur(1.2 * k))
    return Image.composite(solid(img.size, (222, 212, 164)), img, edge.point(lambda v: v * 150 // 255))


def about_background(path, k):
    W, H = ABOUT_SHOWN[0] * k, ABOUT_SHOWN[1] * k
    SS = 4
    rng = random.Random(2718)
    GROUND = (242, 251, 237)
    PAPER = (246, 242, 206)
    panels = [(4, 2, 235, 37), (4, 55, 235, 193), (4, 206, 235, 265)]
    chains = [(40, 0), (192, 0), (40, 1), (192, 1)]   # x, upper panel index
    Z = SS * k   # drawing units per shown pixel

    img = solid((W, H), GROUND)
    cloud = value_noise(W, H, 30 * k, rng, blur=8 * k)
    img = Image.composite(solid((W, H), (232, 246, 226)), img, cloud.point(lambda v: max(0, v - 120)))

    def rr_mask(box, inset, radius):
        return rounded_mask((W, H), SS, k, box, inset, radius)

    # soft shadows first, so that the chains and panels sit over them
    sh = Image.new("L", (W, H), 0)
    for box in panels:
        sh = ImageChops.lighter(sh, rr_mask(box, 0, 9))
    sh = shifted(sh, 2 * k, 3 * k).filter(ImageFilter.GaussianBlur(2.2 * k))
    img = Image.composite(solid((W, H), (190, 206, 180)), img, sh.point(lambda v: v * 170 // 255))

    # chains of dark red beads between the panels
    big = img.resize((W * SS, H * SS), Image.BICUBIC)
    d = ImageDraw.Draw(big)
    for x, i in chains:
        top = panels[i][3] - 2
        bottom = panels[i + 1][1] + 2
        n = max(2, round((bottom - top) / 5.2))
        step = (bottom - top) / n
        for j in range(n):
            cy = (top + step * (j + 0.5)) * Z
            cx = (x + 0.5) * Z
            r = 2.9 * Z
            d.line((cx, cy - step * Z / 2, cx, cy + step * Z / 2), fill=(60, 40, 20), width=Z)
            d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(54, 6, 12))
            for q in range(6):          # simple shading: smaller, lighter discs up and left
                f = q / 6
                rr = r * (0.86 - 0.5 * f)
                ox, oy = -0.22 * r * f, -0.26 * r * f
                col = mix((128, 14, 26), (214, 92, 96), f ** 1.3)
                d.ellipse((cx + ox - rr, cy + oy - rr, cx + ox + rr, cy + oy + rr), fill=col)
            hr = 0.22 * r
            d.ellipse((cx - 0.36 * r - hr, cy - 0.42 * r - hr, cx - 0.36 * r + hr, cy - 0.42 * r + hr),
                      fill=(255, 214, 208))
    img = big.resize((W, H), Image.LANCZOS)

    # the panels: black line, a gold-brown moulding, black line, then paper
    paper = paper_texture((W, H), PAPER, rng, strength=1.1, weave=3 * k, scale=k)
    for box in panels:
        radius = 9 if box[3] - box[1] > 40 else 8
        img = framed_panel(img, paper, lambda inset: rr_mask(box, inset, radius), k)
        # eyelets on the frame where the chains hang
        for x, i in chains:
            for y in ((box[3] - 2.5) if panels[i] == box else None,
                      (box[1] + 2.5) if i + 1 < len(panels) and panels[i + 1] == box else None):
                if y is None:
                    continue
                ey = Image.new("L", (W * SS, H * SS), 0)
                ImageDraw.Draw(ey).ellipse(((x + 0.5 - 2.2) * Z, (y - 2.2) * Z,
                                            (x + 0.5 + 2.2) * Z, (y + 2.2) * Z), fill=255)
                ey = ey.resize((W, H), Image.LANCZOS)
                img = Image.composite(solid((W, H), (92, 60, 20)), img, ey)
                ey2 = Image.new("L", (W * SS, H * SS), 0)
                ImageDraw.Draw(ey2).ellipse(((x + 0.5 - 1.4) * Z, (y - 1.6) * Z,
                                             (x + 0.5 + 1.0) * Z, (y + 0.8) * Z), fill=255)
                img = Image.composite(solid((W, H), (246, 222, 140)), img,
                                      ey2.resize((W, H), Image.LANCZOS))

    img.save(path, "JPEG", quality=94, subsampling=0, optimize=True)


# --------------------------------------------------------------------------
# pixel pictures: the hand cursor and the small icons

# the classic sixteen colours
PAL16 = {
    "K": (0, 0, 0), "R": (128, 0, 0), "G": (0, 128, 0), "O": (128, 128, 0),
    "N": (0, 0, 128), "P": (128, 0, 128), "T": (0, 128, 128), "S": (192, 192, 192),
    "D": (128, 128, 128), "r": (255, 0, 0), "g": (0, 255, 0), "Y": (255, 255, 0),
    "B": (0, 0, 255), "M": (255, 0, 255), "C": (0, 255, 255), "W": (255, 255, 255),
}


def pixel_picture(rows, size, palette=PAL16):
    """An RGBA picture from rows of letters; '.' (or anything unknown) is transparent."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in palette:
                px[x, y] = palette[ch] + (255,)
    return img


HAND = """
................................
...........KKK..................
..........KWWWK.................
..........KWWSK.................
..........KWWSK.................
..........KWWSK.................
..........KWWSK.................
..........KWWSKKK...............
..........KWWSKWWKK.............
..........KWWSKWWSKKK...........
..........KWWSKWWSKWWKK.........
..........KWWSKWWSKWWSKK........
..KKK.....KWWSDWWSDWWSKWK.......
.KWWWK....KWWWWWWWWWWWDWSK......
.KWWWWK...KWWWWWWWWWWWWWSK......
..KWWWWK..KWWWWWWWWWWWWWSK......
...KWWWWK.KWWWWWWWWWWWWWSK......
....KWWWWKKWWWWWWWWWWWWWSK......
....KWWWWWKWWWWWWWWWWWWWSK......
.....KWWWWWWWWWWWWWWWWWWSK......
.....KWWWWWWWWWWWWWWWWWWSK......
......KWWWWWWWWWWWWWWWWSSK......
.......KWWWWWWWWWWWWWWWSK.......
........KWWWWWWWWWWWWWWSK.......
.........KWWWWWWWWWWWWSK........
.........KKKKKKKKKKKKKKK........
.........KBBBBBBBBBBBBNK........
.........KBCCBBBBBBBBBNK........
.........KBBBBBBBBBBBBNK........
.........KNNNNNNNNNNNNNK........
.........KKKKKKKKKKKKKKK........
................................
"""


def stamp(canvas, glyph, x0, y0, colour, outline=(0, 0, 0)):
    """Put a one-colour bitmap glyph (rows of 'X') on a pixel canvas with a
    one-pixel black outline around it, like old icon lettering."""
    px = canvas.load()
    W, H = canvas.size
    on = {(x0 + x, y0 + y) for y, row in enumerate(glyph) for x, ch in enumerate(row) if ch == "X"}
    if outline is not None:
        for (x, y) in on:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q not in on and 0 <= q[0] < W and 0 <= q[1] < H:
                        px[q] = outline + (255,)
    for q in on:
        px[q] = colour + (255,)


def glyph(text):
    return [r for r in text.strip("\n").split("\n")]


GLYPHS = {
    "H": glyph("""
XX..XX
XX..XX
XX..XX
XXXXXX
XX..XX
XX..XX
XX..XX
"""),
    "E": glyph("""
XXXXX
XX...
XX...
XXXX.
XX...
XX...
XXXXX
"""),
    "L": glyph("""
XX...
XX...
XX...
XX...
XX...
XX...
XXXXX
"""),
    "P": glyph("""
XXXX.
XX.XX
XX.XX
XXXX.
XX...
XX...
XX...
"""),
    "he": glyph("""
..X......
.X.X.....
X...X....
.....X...
......X..
.......X.
........X
"""),
    "ru": glyph("""
.X..X...
.X..X...
.X..X...
.X..X...
.X..X..X
X...X.X.
X...XX..
"""),
    "pu": glyph("""
.......XXX
XXXXXX.X.X
.....X.XXX
.....X....
....X.....
...X......
XX........
"""),
}

# the left half of the open book; the right half is its mirror image
BOOK32_LEFT = """
...KKKKK........
..KWWWWWKKK.....
..KWWWWWWWWKKK..
..KWDDDDDWWWWWKK
..KWWWWWWWWWWWKD
..KWDDDDDDDWWWKD
..KWWWWWWWWWWWKD
..KWDDDDDWWWWWKD
..KWWWWWWWWWWWKD
.NKKKKKWWWWWWWKD
.NBBBBBKKKKWWWKD
..NNBBBBBBBKKKKK
.....NNNNNNNNNNN
"""


def icon32_image():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    # HELP across the top
    x = 1
    for ch, col in zip("HELP", ("P", "G", "Y", "O")):
        stamp(img, GLYPHS[ch], x, 1, PAL16[col])
        x += len(GLYPHS[ch][0]) + 2
    # the open book
    rows = [r + r[::-1] for r in BOOK32_LEFT.strip("\n").split("\n")]
    px = img.load()
    for y, row in enumerate(rows):
        for xx, ch in enumerate(row):
            if ch in PAL16:
                px[xx, 10 + y] = PAL16[ch] + (255,)
    # ヘルプ below
    x = 1
    for key, col in (("he", "O"), ("ru", "G"), ("pu", "r")):
        stamp(img, GLYPHS[key], x, 24, PAL16[col])
        x += len(GLYPHS[key][0]) + 2
    return img


def bezier(p0, p1, p2, n=40):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / n for i in range(n + 1))]


def icon_smooth(path, size):
    """The 32 x 32 icon drawn again smoothly, for launchers and large views (256) and for
    window lists (48)."""
    S = 4
    Z = 256 * S
    img = Image.new("RGBA", (Z, Z), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    k = lambda *v: tuple(c * S for c in v)
    black = (0, 0, 0, 255)
    rgba = lambda key: PAL16[key] + (255,)

    def lettering(text, colours, font_path, top, bottom, left, right, stroke, gap):
        """Letters in turn, each its own colour, fitted into a box."""
        size = 400
        while True:
            font = ImageFont.truetype(font_path, size)
            boxes = [d.textbbox((0, 0), ch, font=font, stroke_width=stroke) for ch in text]
            width = sum(b[2] - b[0] for b in boxes) + gap * (len(text) - 1)
            height = max(b[3] for b in boxes) - min(b[1] for b in boxes)
            if width <= right - left and height <= bottom - top:
                break
            size -= 4
        x = left + ((right - left) - width) / 2
        y0 = top + ((bottom - top) - height) / 2 - min(b[1] for b in boxes)
        for ch, col, b in zip(text, colours, boxes):
            # a soft shadow, then the outlined letter
            d.text((x - b[0] + 3 * S, y0 + 3 * S), ch, font=font, fill=(0, 0, 0, 90),
                   stroke_width=stroke, stroke_fill=(0, 0, 0, 90))
            d.text((x - b[0], y0), ch, font=font, fill=col, stroke_width=stroke, stroke_fill=black)
            x += b[2] - b[0] + gap

    lettering("HELP", [rgba("P"), rgba("G"), rgba("Y"), rgba("O")], FONT_SANS_BOLD,
              3 * S, 74 * S, 6 * S, 250 * S, 5 * S, 2 * S)

    # the open book: a blue cover under two white pages bowed at the top
    def page(side):
        m = (lambda x: x) if side < 0 else (lambda x: 256 - x)
        top = bezier((m(18), 98), (m(62), 76), (m(128), 108))
        bottom = bezier((m(128), 178), (m(64), 156), (m(18), 166))
        return [k(x, y) for x, y in top + bottom]

    def cover_edge(dy):
        left = bezier((8, 164 + dy), (64, 156 + dy), (128, 178 + dy))
        return left + [(256 - x, y) for x, y in reversed(left[:-1])]

    for dy_bottom, colour, outlined in ((14, rgba("N"), True), (8, rgba("B"), False)):
        poly = [k(x, y) for x, y in cover_edge(-14) + list(reversed(cover_edge(dy_bottom)))]
        d.polygon(poly, fill=colour)
        if outlined:
            d.line(poly + [poly[0]], fill=black, width=3 * S, joint="curve")
    d.line([k(x, y) for x, y in cover_edge(8)], fill=(0, 0, 96, 255), width=S)

    for side in (-1, 1):
        pts = page(side)
        d.polygon(pts, fill=(255, 255, 255, 255))
        # a grey shade in the gutter
        for i in range(14):
            t = i / 14
            m = (lambda x: x) if side < 0 else (lambda x: 256 - x)
            band = bezier((m(128 - 22 * (1 - t)), 108 - 8 * (1 - t)), (m(126 - 22 * (1 - t)), 140),
                          (m(128 - 22 * (1 - t)), 178 - 6 * (1 - t)), n=20)
            d.line([k(x, y) for x, y in band], fill=mix((255, 255, 255), (176, 176, 176), t ** 2) + (255,),
                   width=2 * S)
        d.polygon(pts, outline=black)
        d.line(pts + [pts[0]], fill=black, width=3 * S, joint="curve")
        # lines of text following the bow of the page
        m = (lambda x: x) if side < 0 else (lambda x: 256 - x)
        for j, b in enumerate((104, 110, 96, 108, 88)):
            off = 14 + j * 11
            seg = bezier((m(18), 98 + off), (m(62), 76 + off), (m(128), 108 + off), n=60)
            seg = [p for p in seg if 30 <= (p[0] if side < 0 else 256 - p[0]) <= b]
            d.line([k(x, y) for x, y in seg], fill=rgba("D"), width=4 * S, joint="curve")
    d.line([k(128, 108), k(128, 180)], fill=black, width=3 * S)

    lettering("ヘルプ", [rgba("O"), rgba("G"), rgba("r")], FONT_GOTHIC,
              190 * S, 254 * S, 8 * S, 248 * S, 5 * S, 6 * S)

    img.resize((size, size), Image.LANCZOS).save(path, optimize=True)


def icon32(path):
    icon32_image().save(path, optimize=True)


QUESTION16 = glyph("""
.XXXXX.
XX...XX
....XXX
...XX..
...XX..
.......
...XX..
""")

BOOK16_LEFT = """
.KKKK...
KWWWWKKK
KWDDDWWD
KWWWWWWS
KWDDWWWS
NKKKKWWD
.NNNNKKK
"""


def icon16(path):
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    rows = [r + r[::-1] for r in BOOK16_LEFT.strip("\n").split("\n")]
    px = img.load()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in PAL16:
                px[x, 9 + y] = PAL16[ch] + (255,)
    stamp(img, QUESTION16, 4, 1, PAL16["O"])
    img.save(path, optimize=True)


def hand_cursor(path, k):
    """The pointer's pixels, each drawn as a k x k square at k times the size."""
    rows = HAND.strip("\n").split("\n")
    assert len(rows) == 32 and all(len(r) == 32 for r in rows), [len(r) for r in rows]
    img = pixel_picture(rows, 32)
    assert img.getpixel((12, 1))[3] == 255   # the hot spot is on the fingertip
    img.resize((32 * k, 32 * k), Image.NEAREST).save(path, optimize=True)


def find_background(path, k):
    """The find window: one framed sheet of the About window's paper on its pale ground."""
    W, H = FIND_SHOWN[0] * k, FIND_SHOWN[1] * k
    SS = 4
    rng = random.Random(3141)
    GROUND = (242, 251, 237)
    PAPER = (246, 242, 206)
    box = (3, 3, FIND_SHOWN[0] - 5, FIND_SHOWN[1] - 5)

    def rr_mask(inset):
        return rounded_mask((W, H), SS, k, box, inset, 9)

    img = solid((W, H), GROUND)
    shadow = shifted(rr_mask(0), 2 * k, 3 * k).filter(ImageFilter.GaussianBlur(2.2 * k))
    img = Image.composite(solid((W, H), (190, 206, 180)), img, shadow.point(lambda v: v * 170 // 255))
    paper = paper_texture((W, H), PAPER, rng, strength=1.1, weave=3 * k, scale=k)
    img = framed_panel(img, paper, rr_mask, k)
    img.save(path, "JPEG", quality=94, subsampling=0, optimize=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    os.makedirs(out, exist_ok=True)
    outlines = []
    viewer = lambda path, k: viewer_background(path, k, outlines[0] if outlines else
                                               outlines.append(viewer_outlines()) or outlines[0])
    jobs = [("icon32.png", icon32),
            ("icon16.png", icon16),
            ("icon48.png", lambda path: icon_smooth(path, 48)),
            ("icon256.png", lambda path: icon_smooth(path, 256))]
    for k in SCALES:
        jobs += [(scaled_name("viewer_background.bmp", k), lambda path, k=k: viewer(path, k)),
                 (scaled_name("about_background.jpg", k), lambda path, k=k: about_background(path, k)),
                 (scaled_name("find_background.jpg", k), lambda path, k=k: find_background(path, k)),
                 (scaled_name("hand_cursor.png", k), lambda path, k=k: hand_cursor(path, k))]
    only = os.environ.get("ONLY")
    for name, fn in jobs:
        if only and only not in name:
            continue
        print(name)
        fn(os.path.join(out, name))


if __name__ == "__main__":
    main()
