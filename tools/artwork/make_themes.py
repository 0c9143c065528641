#!/usr/bin/python3
# -*- coding: utf-8 -*-
#
# Kivo artwork generator.
#
# Draws the clock themes shipped with Kivo and the program icon:
#
#   data/Skin/Default/ClockSkin.xml + bg.png   dark glass panel
#   data/Skin/Paper/ClockSkin.xml   + bg.png   warm paper card with a red stamp
#   data/Skin/Lunar/ClockSkin.xml   + bg.png   red lacquer card with a moon, showing the lunar date
#   bg@2x.png beside each bg.png               the same at twice the pixels
#   data/icons/kivo-<N>.png                    clock icon, N = 16 ... 256
#
# Text positions in ClockSkin.xml are worked out here from the real font
# metrics, so the artwork and the layout never drift apart.
#
# Usage (from any directory):
#
#   /usr/bin/python3 tools/artwork/make_themes.py
#
# Needs Debian packages: python3-pil, fontconfig, fonts-noto-cjk.
# The output is deterministic; re-running it rewrites identical files.
# tools/artwork/preview.py renders the themes with sample text to /tmp.

import os
import random
import subprocess
import sys
from math import cos, radians, sin
from xml.sax.saxutils import escape

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKIN_DIR = os.path.join(ROOT, "data", "Skin")
ICON_DIR = os.path.join(ROOT, "data", "icons")

SS = 4                  # supersampling factor for anti-aliased shapes
SCALE = 1               # screen pixels per pixel of the skin (bg@2x.png for 2)
PT_TO_PX = 96.0 / 72.0  # the clock draws text at 96 dpi
MIN_MARGIN = 8          # widest text keeps at least this much room to the card edge

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# Font attribute codes understood by the clock window.
WEIGHT_NORMAL, WEIGHT_LIGHT, WEIGHT_BOLD = 90, 91, 92
STYLE_NORMAL, STYLE_ITALIC, STYLE_SLANT = 90, 93, 94

# Longest strings each field can produce (region "chs").
WIDEST_SAMPLES = {
    "time_hms": ["%02d:%02d:%02d" % (h, m, m) for h in range(24) for m in range(0, 60, 1)],
    "time_hm": ["%02d:%02d" % (h, m) for h in range(24) for m in range(60)],
    "date": ["%04d年%02d月%02d日" % (y, mo, d)
             for y in (2024, 2026, 2028, 2038, 2099) for mo in range(1, 13) for d in range(1, 32)],
    "week": ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"],
    "date_week": ["%04d年%02d月%02d日 %s" % (y, mo, d, w) for y in (2026, 2099) for mo in (1, 10, 12)
                  for d in (1, 11, 30) for w in ("星期一", "星期三")],
}

# The lunar placeholders' texts (the clock expands them; these are the names
# it can give, for measuring).
LUNAR_MONTHS = ["正月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "冬月", "腊月"]
LUNAR_DAYS = ["初一", "初十", "十一", "二十", "廿一", "三十"]
LUNAR_CELLS = ["春节", "龙抬头", "除夕", "冬至", "清明"] + LUNAR_MONTHS + ["闰" + m for m in LUNAR_MONTHS] + LUNAR_DAYS
WIDEST_SAMPLES["lunar"] = ["%s%s年 %s%s" % (c, z, lm, d) for c in ("甲子", "丙午", "癸亥") for z in "鼠马猪"
                           for lm in LUNAR_MONTHS + ["闰" + m for m in LUNAR_MONTHS] for d in LUNAR_DAYS]
WIDEST_SAMPLES["lunar_cell"] = LUNAR_CELLS


# ---------------------------------------------------------------------------
# fonts
# ---------------------------------------------------------------------------

_font_cache = {}


def font_file(family, bold):
    """Ask fontconfig which file (and collection index) serves a family."""
    pattern = family + (":bold" if bold else ":regular")
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}\t%{index}", pattern],
                             check=True, capture_output=True, text=True).stdout
        path, index = out.split("\t")
        return path, int(index or 0)
    except (OSError, subprocess.CalledProcessError, ValueError):
        sys.exit("make_themes: fc-match failed for %r (is fontconfig installed?)" % pattern)


def load_font(family, bold, px):
    key = (family, bold, px)
    if key not in _font_cache:
        path, index = font_file(family, bold)
        _font_cache[key] = ImageFont.truetype(path, px, index=index)
    return _font_cache[key]


class TextItem:
    """One line of the clock face, as it goes into ClockSkin.xml."""

    def __init__(self, tag, fmt, family, pt, bold, color, align, x, y,
                 samples, style=STYLE_NORMAL, shown=True):
        self.tag, self.fmt, self.family, self.pt = tag, fmt, family, pt
        self.bold, self.color, self.align = bold, color, align
        self.x, self.y = x, y
        self.samples, self.style, self.shown = samples, style, shown

    # measurements at 8x so that fractional pixel sizes stay exact
    def _font(self, scale=8):
        return load_font(self.family, self.bold, int(round(self.pt * PT_TO_PX * scale))), scale

    def px(self):
        return self.pt * PT_TO_PX

    def widest(self):
        font, k = self._font()
        text = max(WIDEST_SAMPLES[self.samples], key=font.getlength)
        return text, font.getlength(text) / k

    def line_height(self):
        font, k = self._font()
        ascent, descent = font.getmetrics()
        return (ascent + descent) / k

    def ink_offsets(self, text):
        """Top and bottom of the inked glyphs, measured from the text box top."""
        font, k = self._font()
        left, top, right, bottom = font.getbbox(text, anchor="la")
        return top / k, bottom / k

    def place_ink_top(self, ink_top, text):
        """Set Y so that the glyph tops of `text` land on ink_top."""
        top, _ = self.ink_offsets(text)
        self.y = int(round(ink_top - top))

    def ink_box(self, text=None):
        if text is None:
            text, width = self.widest()
        else:
            font, k = self._font()
            width = font.getlength(text) / k
        top, bottom = self.ink_offsets(text)
        left = self.x - self.align * width
        return left, self.y + top, left + width, self.y + bottom

    def xml(self):
        return ('<%s 显示="%d" 字体="%s" 字号="%d" 粗体="%d" 斜体="%d" 颜色="%s" 对齐="%.1f" X="%d" Y="%d">%s</%s>'
                % (self.tag, 1 if self.shown else 0, escape(self.family, {'"': "&quot;"}), self.pt,
                   WEIGHT_BOLD if self.bold else WEIGHT_NORMAL, self.style, self.color.upper(),
                   self.align, self.x, self.y, escape(self.fmt), self.tag))


def write_skin_xml(path, background, items, region="chs"):
    lines = [
        '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>',
        "<ApplictionConfig>",
        "    <背景图片>%s</背景图片>" % escape(background),
        "    <区域代码>%s</区域代码>" % escape(region),
        "    <显示条目>",
    ]
    lines += ["        " + it.xml() for it in items]
    lines += ["    </显示条目>", "</ApplictionConfig>", ""]
    with open(path, "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines))


def check_fit(name, items, card_box):
    """Refuse to write a theme whose texts would touch the card edge."""
    x0, y0, x1, y1 = card_box
    for it in items:
        text, _ = it.widest()
        l, t, r, b = it.ink_box(text)
        if l < x0 + MIN_MARGIN or r > x1 - MIN_MARGIN or t < y0 + MIN_MARGIN or b > y1 - MIN_MARGIN:
            sys.exit("make_themes: %s/%s (%r) leaves the card: ink %.1f,%.1f - %.1f,%.1f, card %s"
                     % (name, it.tag, text, l, t, r, b, card_box))


# ---------------------------------------------------------------------------
# raster helpers (everything is drawn SS times larger, then box-filtered down)
# ---------------------------------------------------------------------------

# Sizes and positions below are in the skin's pixels; the pictures have
# SCALE times as many pixels each way.

def scaled(size):
    return (size[0] * SCALE, size[1] * SCALE)


def hires(size):
    return Image.new("L", (size[0] * SS * SCALE, size[1] * SS * SCALE), 0)


def lowres(mask):
    return mask.reduce(SS)


def rrect_mask(size, box, radius):
    """Anti-aliased rounded rectangle; box edges are in final pixels."""
    m = hires(size)
    x0, y0, x1, y1 = box
    k = SS * SCALE
    ImageDraw.Draw(m).rounded_rectangle(
        [round(x0 * k), round(y0 * k), round(x1 * k) - 1, round(y1 * k) - 1],
        radius=round(radius * k), fill=255)
    return lowres(m)


def rrect_ring(size, box, radius, width):
    x0, y0, x1, y1 = box
    inner = rrect_mask(size, (x0 + width, y0 + width, x1 - width, y1 - width), max(radius - width, 0))
    return ImageChops.subtract(rrect_mask(size, box, radius), inner)


def solid(size, rgba):
    return Image.new("RGBA", scaled(size), rgba)


def vgradient(size, top, bottom, y0=0, y1=None):
    """Vertical blend between two RGBA colours from row y0 to row y1."""
    w, h = scaled(size)
    y1 = size[1] if y1 is None else y1
    ramp = Image.new("L", (1, h))
    span = max(y1 - y0, 1)
    # each pixel takes the value at its centre
    ramp.putdata([max(0, min(255, round(255 * ((y + 0.5) / SCALE - 0.5 - y0) / span))) for y in range(h)])
    ramp = ramp.resize((w, h))
    return Image.composite(solid(size, bottom), solid(size, top), ramp)


def hfade(size, rgba, x0, x1, fade):
    """Horizontal band colour that fades in over `fade` px at both ends."""
    w, h = scaled(size)
    ramp = Image.new("L", (w, 1))
    vals = []
    for x in range(w):
        c = (x + 0.5) / SCALE
        if c < x0 or c > x1:
            vals.append(0)
        else:
            vals.append(round(255 * min(1.0, (c - x0) / fade, (x1 - c) / fade)))
    ramp.putdata(vals)
    layer = solid(size, rgba)
    return with_mask(layer, ramp.resize((w, h)))


def with_mask(img, mask):
    out = img.copy()
    out.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return out


def scale_alpha(img, factor):
    out = img.copy()
    out.putalpha(img.getchannel("A").point(lambda a: round(a * factor)))
    return out


def edge_window(size, width):
    """Mask that is 255 inside and ramps to 0 across the outer `width` px."""
    w, h = scaled(size)
    width *= SCALE
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    for i in range(width + 1):
        d.rectangle([i, i, w - 1 - i, h - 1 - i], fill=round(255 * i / width))
    return m


def drop_shadow(size, shape_mask, dx, dy, blur, opacity, color=(0, 0, 0)):
    m = ImageChops.offset(shape_mask, dx * SCALE, dy * SCALE) if (dx or dy) else shape_mask
    m = m.filter(ImageFilter.GaussianBlur(blur * SCALE)).point(lambda a: round(a * opacity))
    return with_mask(solid(size, color + (255,)), m)


def noise_mask(size, seed, sigma, blur):
    """Deterministic grain around mid-grey (128)."""
    rng = random.Random(seed)
    n = Image.new("L", size)
    n.putdata([max(0, min(255, int(round(rng.gauss(128, sigma))))) for _ in range(size[0] * size[1])])
    n = n.filter(ImageFilter.GaussianBlur(blur)) if blur else n
    # the same grain at every scale
    return n.resize(scaled(size), Image.BICUBIC) if SCALE > 1 else n


def finish(img, window=3):
    """Fade the outermost pixels to nothing and clear near-invisible alpha."""
    img = with_mask(img, edge_window((img.width // SCALE, img.height // SCALE), window))
    a = img.getchannel("A").point(lambda v: 0 if v <= 2 else v)
    clear = a.point(lambda v: 255 if v == 0 else 0)
    img.putalpha(a)
    # fully transparent pixels get a uniform colour so the PNG stays tidy
    img.paste((0, 0, 0, 0), (0, 0), clear)
    return img


def layers(size, *parts):
    canvas = solid(size, (0, 0, 0, 0))
    for p in parts:
        canvas = Image.alpha_composite(canvas, p)
    return canvas


def hex_rgb(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------------------
# theme "Default": dark glass panel
# ---------------------------------------------------------------------------

DEFAULT_ACCENT = "#6CCBFF"


def theme_default():
    size = W, H = 320, 150
    card = (14, 10, 306, 130)          # 292 x 120 panel, room below for the shadow
    radius = 18
    cx0, cy0, cx1, cy1 = card

    shape = rrect_mask(size, card, radius)
    shadow_wide = drop_shadow(size, shape, 0, 4, 6, 0.42)
    shadow_tight = drop_shadow(size, shape, 0, 1, 1.5, 0.30)

    body = with_mask(vgradient(size, (40, 48, 64, 232), (17, 21, 31, 240), cy0, cy1), shape)

    # glass sheen: a soft lighter wash across the upper part of the panel
    sheen_shape = rrect_mask(size, (cx0, cy0, cx1, cy0 + 54), radius)
    sheen = with_mask(vgradient(size, (255, 255, 255, 22), (255, 255, 255, 0), cy0, cy0 + 54), sheen_shape)

    # thin border, brighter along the top edge than along the bottom
    ring = rrect_ring(size, card, radius, 1.0)
    border = with_mask(vgradient(size, (255, 255, 255, 92), (255, 255, 255, 30), cy0, cy1), ring)
    inner_ring = rrect_ring(size, (cx0 + 1, cy0 + 1, cx1 - 1, cy1 - 1), radius - 1, 1.0)
    inner = with_mask(vgradient(size, (255, 255, 255, 20), (0, 0, 0, 0), cy0, cy0 + 40), inner_ring)

    # texts
    sans = "Noto Sans CJK SC"
    time = TextItem("Time", "%H:%M:%S", sans, 33, True, "#FFFFFF", 0.5, (cx0 + cx1) // 2, 0, "time_hms")
    date = TextItem("Date", "%Y年%m月%d日", sans, 12, False, "#C8D2E2", 0.0, cx0 + 22, 0, "date")
    week = TextItem("Week", "%A", sans, 12, True, DEFAULT_ACCENT, 1.0, cx1 - 22, 0, "week")

    time.place_ink_top(cy0 + 20, "23:59:59")
    _, time_bottom = time.ink_offsets("23:59:59")
    time_bottom += time.y
    rule_y = int(round(time_bottom + 16))
    date.place_ink_top(rule_y + 12, "2026年12月31日")
    week.place_ink_top(rule_y + 12, "星期三")
    # the weekday sits on the date's baseline, whatever the rounding did
    week.y = date.y

    rule = hfade(size, (255, 255, 255, 40), cx0 + 18, cx1 - 18, 40)
    rule = with_mask(rule, _row_mask(size, rule_y))
    # small accent tick at the left end of the rule
    tick = with_mask(hfade(size, hex_rgb(DEFAULT_ACCENT) + (200,), cx0 + 22, cx0 + 46, 3), _row_mask(size, rule_y))

    img = layers(size, shadow_wide, shadow_tight, body, sheen, inner, border, rule, tick)
    items = [time, date, week]
    check_fit("Default", items, card)
    return finish(img), items, card


def _row_mask(size, y, height=1):
    m = Image.new("L", scaled(size), 0)
    ImageDraw.Draw(m).rectangle([0, y * SCALE, size[0] * SCALE, (y + height) * SCALE - 1], fill=255)
    return m


# ---------------------------------------------------------------------------
# theme "Paper": warm light paper card with a red stamp for the weekday
# ---------------------------------------------------------------------------

PAPER_INK = "#2E2924"
PAPER_SEAL = (184, 48, 38)


def theme_paper():
    size = W, H = 330, 150
    card = (14, 10, 316, 130)          # 302 x 120
    radius = 10
    cx0, cy0, cx1, cy1 = card

    shape = rrect_mask(size, card, radius)
    shadow_wide = drop_shadow(size, shape, 0, 5, 7, 0.34, (40, 26, 10))
    shadow_tight = drop_shadow(size, shape, 0, 1, 1.2, 0.28, (40, 26, 10))

    body = with_mask(vgradient(size, (252, 247, 236, 255), (241, 231, 212, 255), cy0, cy1), shape)

    # paper grain: faint light and dark flecks
    grain = noise_mask(size, 2718, 18, 0.6)
    dark = with_mask(solid(size, (110, 80, 40, 255)), grain.point(lambda v: max(0, 128 - v) // 3))
    light = with_mask(solid(size, (255, 255, 255, 255)), grain.point(lambda v: max(0, v - 128) // 3))
    dark, light = with_mask(dark, shape), with_mask(light, shape)

    edge = with_mask(solid(size, (150, 120, 80, 150)), rrect_ring(size, card, radius, 1.0))
    # fine inner rule, like printed stationery
    frame_box = (cx0 + 6, cy0 + 6, cx1 - 6, cy1 - 6)
    frame = with_mask(solid(size, (168, 132, 88, 90)), rrect_ring(size, frame_box, radius - 5, 1.0))

    # stamp for the weekday on the right
    serif = "Noto Serif CJK SC"
    week = TextItem("Week", "%A", serif, 12, True, "#FFF3E4", 0.5, 0, 0, "week")
    _, week_w = week.widest()
    seal_w = int(round(week_w + 22))
    seal_h = 30
    seal_x1 = cx1 - 20
    seal_x0 = seal_x1 - seal_w
    seal_cy = (cy0 + cy1) / 2.0 - 1
    seal_box = (seal_x0, round(seal_cy - seal_h / 2), seal_x1, round(seal_cy + seal_h / 2))
    seal_shape = rrect_mask(size, seal_box, 4)
    seal_tex = noise_mask(size, 31415, 30, 0.8).point(lambda v: 255 - max(0, 128 - v) // 2)
    seal_body = with_mask(with_mask(
        vgradient(size, PAPER_SEAL + (240,), (PAPER_SEAL[0] - 22, PAPER_SEAL[1] - 10, PAPER_SEAL[2] - 8, 240),
                  seal_box[1], seal_box[3]), seal_shape), seal_tex)
    sb = seal_box
    seal_line = with_mask(solid(size, (255, 236, 214, 120)),
                          rrect_ring(size, (sb[0] + 3, sb[1] + 3, sb[2] - 3, sb[3] - 3), 2, 0.8))

    # thin vertical divider between the time block and the stamp
    div_x = seal_x0 - 16
    divider = with_mask(
        vgradient(size, (150, 116, 76, 0), (150, 116, 76, 110), cy0 + 22, (cy0 + cy1) // 2), _col_mask(size, div_x))
    divider_low = with_mask(
        vgradient(size, (150, 116, 76, 110), (150, 116, 76, 0), (cy0 + cy1) // 2, cy1 - 22), _col_mask(size, div_x))
    divider = with_mask(divider, _rows_mask(size, cy0, (cy0 + cy1) // 2))
    divider_low = with_mask(divider_low, _rows_mask(size, (cy0 + cy1) // 2, cy1))

    time = TextItem("Time", "%H:%M", serif, 36, True, PAPER_INK, 0.5, 0, 0, "time_hm")
    date = TextItem("Date", "%Y年%m月%d日", serif, 11, False, "#7A6650", 0.5, 0, 0, "date")
    left_cx = (cx0 + 6 + div_x) // 2
    time.x = date.x = left_cx
    week.x = int(round((seal_box[0] + seal_box[2]) / 2.0))

    # stack time and date, centred as a block on the card
    t_top, t_bot = time.ink_offsets("23:59")
    d_top, d_bot = date.ink_offsets("2026年12月31日")
    gap = 12
    block = (t_bot - t_top) + gap + (d_bot - d_top)
    top = (cy0 + cy1) / 2.0 - block / 2.0
    time.place_ink_top(top, "23:59")
    date.place_ink_top(top + (t_bot - t_top) + gap, "2026年12月31日")

    # weekday centred in the stamp
    w_top, w_bot = week.ink_offsets("星期三")
    week.place_ink_top((seal_box[1] + seal_box[3]) / 2.0 - (w_bot - w_top) / 2.0, "星期三")

    img = layers(size, shadow_wide, shadow_tight, body, dark, light, frame, edge,
                 divider, divider_low, seal_body, seal_line)
    items = [time, date, week]
    check_fit("Paper", items, card)
    return finish(img), items, card


# ---------------------------------------------------------------------------
# theme "Lunar": red lacquer card, gold lines, a moon that shows the day of
# the lunar calendar (festival or solar term when there is one)
# ---------------------------------------------------------------------------

LUNAR_GOLD = (232, 195, 114)
LUNAR_INK = "#6E1A14"


def lacquer_card(size, card, radius, seed, sheen_height, alpha):
    """Red lacquer card with a soft sheen, a faint grain, a gold edge and a gold
    inner frame; gives the card's shape and the layers, bottom first."""
    cx0, cy0, cx1, cy1 = card
    gold = LUNAR_GOLD
    shade = (30, 6, 4)
    shape = rrect_mask(size, card, radius)
    shadow_wide = drop_shadow(size, shape, 0, 5, 7, 0.42, shade)
    shadow_tight = drop_shadow(size, shape, 0, 1, 1.4, 0.30, shade)
    body = with_mask(vgradient(size, (128, 30, 26, alpha), (74, 14, 12, alpha + 4), cy0, cy1), shape)
    sheen = with_mask(vgradient(size, (255, 220, 190, 26), (255, 220, 190, 0), cy0, cy0 + sheen_height),
                      rrect_mask(size, (cx0, cy0, cx1, cy0 + sheen_height), radius))
    grain = noise_mask(size, seed, 14, 0.7)
    dark = with_mask(with_mask(solid(size, (30, 0, 0, 255)), grain.point(lambda v: max(0, 128 - v) // 3)), shape)
    edge = with_mask(solid(size, gold + (150,)), rrect_ring(size, card, radius, 1.0))
    frame = with_mask(solid(size, gold + (150,)),
                      rrect_ring(size, (cx0 + 6, cy0 + 6, cx1 - 6, cy1 - 6), radius - 5, 1.0))
    return shape, [shadow_wide, shadow_tight, body, dark, sheen, edge, frame]


def theme_lunar():
    size = W, H = 340, 156
    card = (14, 10, 326, 136)          # 312 x 126
    radius = 12
    cx0, cy0, cx1, cy1 = card
    gold = LUNAR_GOLD

    shape, lacquer = lacquer_card(size, card, radius, 4242, 50, 246)
    # and a fainter second frame inside the first
    f2 = (cx0 + 9, cy0 + 9, cx1 - 9, cy1 - 9)
    frame2 = with_mask(solid(size, gold + (70,)), rrect_ring(size, f2, radius - 7, 0.8))

    # the moon on the right, with a warm glow and a few soft maria
    R = 41
    mx, my = cx1 - 24 - R, (cy0 + cy1) / 2.0
    moon_box = (mx - R, my - R, mx + R, my + R)
    moon_shape = _disc_mask(size, mx, my, R)
    glow = drop_shadow(size, moon_shape, 0, 0, 9, 0.55, (255, 214, 140))
    moon = with_mask(vgradient(size, (252, 240, 206, 255), (232, 200, 128, 255),
                               int(moon_box[1]), int(moon_box[3])), moon_shape)
    maria = Image.new("L", scaled(size), 0)
    for (ox, oy, r, a) in ((-15, -12, 11, 34), (12, -18, 7, 26), (16, 10, 12, 30), (-10, 17, 8, 24)):
        maria = ImageChops.lighter(maria, _disc_mask(size, mx + ox, my + oy, r).point(lambda v, a=a: v * a // 255))
    maria = maria.filter(ImageFilter.GaussianBlur(2.5 * SCALE))
    maria = with_mask(with_mask(solid(size, (176, 132, 60, 255)), maria), moon_shape)
    ring = ImageChops.subtract(_disc_mask(size, mx, my, R + 1.2), _disc_mask(size, mx, my, R))
    moon_ring = with_mask(solid(size, gold + (200,)), ring)

    serif = "Noto Serif CJK SC"
    left = cx0 + 26
    time = TextItem("Time", "%H:%M", serif, 34, True, "#FBEFD8", 0.0, left, 0, "time_hm")
    date = TextItem("Date", "%Y年%m月%d日 %A", serif, 10, False, "#EBD5B3", 0.0, left, 0, "date_week")
    lunar = TextItem("Lunar", "{LunarYear}{Zodiac}年 {LunarDate}", serif, 11, True,
                     "#%02X%02X%02X" % gold, 0.0, left, 0, "lunar")
    cell = TextItem("Cell", "{LunarCell}", serif, 16, True, LUNAR_INK, 0.5, int(round(mx)), 0, "lunar_cell")

    # time, date and lunar date stacked as a block, centred on the card
    t_top, t_bot = time.ink_offsets("23:59")
    d_top, d_bot = date.ink_offsets("2026年12月31日 星期三")
    l_top, l_bot = lunar.ink_offsets("丙午马年 冬月廿二")
    gap1, gap2 = 11, 8
    block = (t_bot - t_top) + gap1 + (d_bot - d_top) + gap2 + (l_bot - l_top)
    top = (cy0 + cy1) / 2.0 - block / 2.0
    time.place_ink_top(top, "23:59")
    date.place_ink_top(top + (t_bot - t_top) + gap1, "2026年12月31日 星期三")
    lunar.place_ink_top(top + (t_bot - t_top) + gap1 + (d_bot - d_top) + gap2, "丙午马年 冬月廿二")

    # a short gold rule between the date and the lunar date
    rule_y = int(round(top + (t_bot - t_top) + gap1 + (d_bot - d_top) + gap2 / 2.0))
    rule = with_mask(hfade(size, gold + (110,), left, left + 150, 30), _row_mask(size, rule_y))

    # the day of the moon centred in it
    c_top, c_bot = cell.ink_offsets("廿二")
    cell.place_ink_top(my - (c_bot - c_top) / 2.0, "廿二")
    text, width = cell.widest()
    if width > 2 * R - 12:
        sys.exit("make_themes: Lunar/Cell (%r) is wider than the moon: %.1f px" % (text, width))
    lunar_right = lunar.ink_box()[2]
    if lunar_right > moon_box[0] - 10:
        sys.exit("make_themes: Lunar/Lunar reaches the moon: %.1f px" % lunar_right)

    img = layers(size, *lacquer, frame2, rule, glow, moon, maria, moon_ring)
    items = [time, date, lunar, cell]
    check_fit("Lunar", items, card)
    return finish(img), items, card


def _disc_mask(size, cx, cy, r):
    m = hires(size)
    k = SS * SCALE
    ImageDraw.Draw(m).ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k - 1, (cy + r) * k - 1], fill=255)
    return lowres(m)


def _col_mask(size, x, width=1):
    m = Image.new("L", scaled(size), 0)
    ImageDraw.Draw(m).rectangle([x * SCALE, 0, (x + width) * SCALE - 1, size[1] * SCALE], fill=255)
    return m


def _rows_mask(size, y0, y1):
    m = Image.new("L", scaled(size), 0)
    ImageDraw.Draw(m).rectangle([0, y0 * SCALE, size[0] * SCALE, y1 * SCALE - 1], fill=255)
    return m


# ---------------------------------------------------------------------------
# program icon: round dial, hands at 10:10
# ---------------------------------------------------------------------------

def _polar(cx, cy, r, deg):
    """Point at `deg` clockwise from 12 o'clock."""
    a = radians(deg)
    return cx + r * sin(a), cy - r * cos(a)


def _hand(draw, cx, cy, deg, length, tail, width, fill):
    x0, y0 = _polar(cx, cy, -tail, deg)
    x1, y1 = _polar(cx, cy, length, deg)
    draw.line([(x0, y0), (x1, y1)], fill=fill, width=max(1, round(width)))
    r = width / 2.0
    for (x, y) in ((x0, y0), (x1, y1)):
        draw.ellipse([x - r, y - r, x + r, y + r], fill=fill)


def make_icon(n):
    k = 8                              # per-icon supersampling
    S = n * k
    size = (n, n)
    small = n <= 24

    # leave room for a soft shadow on the larger sizes
    pad = 0.5 if small else n * 0.07
    R = (n - 2 * pad) / 2.0            # outer radius in final px
    cx = cy = n / 2.0
    if not small:
        cy -= n * 0.015
        R -= n * 0.01

    def circle_mask(r, ox=0.0, oy=0.0):
        m = Image.new("L", (S, S), 0)
        x, y = (cx + ox) * k, (cy + oy) * k
        ImageDraw.Draw(m).ellipse([x - r * k, y - r * k, x + r * k, y + r * k], fill=255)
        return m.reduce(k)

    outer = circle_mask(R)
    rim_w = max(1.2, n * 0.055)
    dial_r = R - rim_w
    dial = circle_mask(dial_r)

    parts = []
    if not small:
        parts.append(drop_shadow(size, outer, 0, max(1, round(n * 0.02)), n * 0.03, 0.45))

    # metal-ish rim: light at the top, cooler and darker at the bottom,
    # with a faint dark outline so it still reads on a white panel
    top = int(cy - R)
    bot = int(cy + R) + 1
    parts.append(with_mask(solid(size, (30, 38, 52, 110)), outer))
    rim = circle_mask(R - max(0.7, n * 0.006))
    parts.append(with_mask(vgradient(size, (236, 241, 248, 255), (132, 145, 165, 255), top, bot), rim))
    # dial: the same dark glass as the Default theme
    parts.append(with_mask(vgradient(size, (44, 54, 72, 255), (16, 20, 30, 255),
                                     int(cy - dial_r), int(cy + dial_r) + 1), dial))
    if n >= 48:
        # faint reflection across the top half of the dial
        refl = circle_mask(dial_r * 0.92, 0, -dial_r * 0.06)
        refl = ImageChops.multiply(refl, _rows_mask(size, 0, int(cy)))
        parts.append(with_mask(vgradient(size, (255, 255, 255, 30), (255, 255, 255, 0),
                                         int(cy - dial_r), int(cy)), refl))

    # ticks and hands are drawn on one supersampled layer
    art = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(art)
    X, Y, DR = cx * k, cy * k, dial_r * k
    white = (244, 247, 252, 255)
    accent = hex_rgb(DEFAULT_ACCENT) + (255,)

    if n >= 32:
        for i in range(12):
            major = i % 3 == 0
            if n < 48 and not major:
                continue
            outer_r = DR * 0.90
            length = DR * (0.16 if major else 0.08)
            width = k * max(1.0, n * (0.035 if major else 0.016))
            col = white if major else (200, 210, 226, 255)
            x0, y0 = _polar(X, Y, outer_r - length, i * 30)
            x1, y1 = _polar(X, Y, outer_r, i * 30)
            d.line([(x0, y0), (x1, y1)], fill=col, width=max(1, round(width)))
    else:
        # tiny sizes: four dots are all that stays readable
        for i in range(4):
            px, py = _polar(X, Y, DR * 0.78, i * 90)
            r = k * 0.55
            d.ellipse([px - r, py - r, px + r, py + r], fill=(200, 210, 226, 255))

    hour_w = k * max(1.7, n * 0.06)
    min_w = k * max(1.3, n * 0.042)
    _hand(d, X, Y, (10 + 10 / 60.0) * 30, DR * 0.50, 0, hour_w, white)
    _hand(d, X, Y, 60, DR * (0.78 if small else 0.68), 0, min_w, white)
    if n >= 32:
        sec_w = k * max(0.9, n * 0.014)
        _hand(d, X, Y, 200, DR * 0.80, DR * 0.18, sec_w, accent)
    cap = k * max(1.0, n * 0.045)
    d.ellipse([X - cap, Y - cap, X + cap, Y + cap], fill=accent)
    if n >= 48:
        c2 = cap * 0.45
        d.ellipse([X - c2, Y - c2, X + c2, Y + c2], fill=(20, 26, 38, 255))

    parts.append(art.resize(size, Image.LANCZOS))

    # crisp edge highlight where rim meets dial
    if n >= 32:
        seam = ImageChops.subtract(circle_mask(dial_r + max(0.6, n * 0.006)), dial)
        parts.append(with_mask(solid(size, (10, 14, 22, 160)), seam))

    return finish(layers(size, *parts), window=1 if small else 2)


# ---------------------------------------------------------------------------

THEMES = (("Default", theme_default), ("Paper", theme_paper), ("Lunar", theme_lunar))


def main():
    global SCALE
    for name, build in THEMES:
        folder = os.path.join(SKIN_DIR, name)
        os.makedirs(folder, exist_ok=True)
        # the same picture for screens of twice the pixels, found beside bg.png
        SCALE = 2
        build()[0].save(os.path.join(folder, "bg@2x.png"), optimize=True)
        SCALE = 1
        img, items, card = build()
        img.save(os.path.join(folder, "bg.png"), optimize=True)
        write_skin_xml(os.path.join(folder, "ClockSkin.xml"), "bg.png", items)
        print("%-8s bg.png %dx%d  card %s" % (name, img.width, img.height, card))
        for it in items:
            text, width = it.widest()
            print("         %-4s X=%-3d Y=%-3d %2dpt %-18s widest %r = %.1f px"
                  % (it.tag, it.x, it.y, it.pt, it.family, text, width))

    os.makedirs(ICON_DIR, exist_ok=True)
    for n in ICON_SIZES:
        make_icon(n).save(os.path.join(ICON_DIR, "kivo-%d.png" % n), optimize=True)
    print("icons    " + " ".join("kivo-%d.png" % n for n in ICON_SIZES))


if __name__ == "__main__":
    main()
