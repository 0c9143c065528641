#!/usr/bin/python3
# -*- coding: utf-8 -*-
#
# Kivo reminder pop-up artwork generator.
#
# For every shipped theme it makes the look of the reminder pop-up:
#
#   data/Skin/<theme>/TipSkin.xml   layout: text and button positions, fonts, music
#   data/Skin/<theme>/tipbg.png     the pop-up card (RGBA, soft shadow to alpha 0)
#   data/Skin/<theme>/tipbg@2x.png  the same at twice the pixels
#   data/Skin/<theme>/tip.mp3       a short melody played once when it pops up
# (themes Default, Paper and Lunar)
#
# How the pop-up draws itself, and so what the layout here has to allow for:
#
#   * the window is as large as tipbg.png for a short text; a longer one
#     stretches the rows between the text's top and the footer;
#   * the reminder text is drawn left-aligned from its X/Y, broken by the
#     Unicode rules at "换行字数" times the width of one Chinese character
#     (the fit check below counts characters, which comes to the same for
#     the Chinese samples);
#   * the title ("标题", here "您有一个提醒") is drawn by the pop-up in the
#     user's language, never painted into the picture: the card leaves room
#     for its longer translations;
#   * the button is only its caption plus a 2 px outline in the caption colour
#     around the box (X-10, Y-4, w+20, h+6), w and h the caption's text extent.
#     Everything else about the button -- its fill, the footer it sits in --
#     is painted into tipbg.png here, at the place that outline will land.
#
# Positions are derived from the real font metrics (Noto CJK at 96 dpi), and
# the script refuses to write a theme whose sample texts would not fit.
#
# Usage (from any directory):
#
#   /usr/bin/python3 tools/artwork/make_tips.py             write data/Skin/*/Tip*
#   /usr/bin/python3 tools/artwork/make_tips.py --preview [DIR]
#                                    also draw DIR/kivo-tips-preview.png (default
#                                    /tmp): each pop-up with sample reminders,
#                                    laid out the way the pop-up lays them out
#
# Needs Debian packages: python3-pil, fontconfig, fonts-noto-cjk, sox, lame.
# The output is deterministic; re-running it rewrites identical files.

import os
import subprocess
from math import ceil, floor
import sys
import tempfile
from xml.sax.saxutils import escape

from PIL import Image, ImageChops, ImageDraw

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_themes  # noqa: E402  (SCALE: pixels per skin pixel of the pictures drawn)
from make_themes import (  # noqa: E402
    DEFAULT_ACCENT, LUNAR_GOLD, PAPER_INK, PAPER_SEAL, PT_TO_PX, SKIN_DIR, STYLE_NORMAL, WEIGHT_BOLD, WEIGHT_NORMAL,
    _col_mask, _disc_mask, _row_mask, _rows_mask, drop_shadow, finish, hex_rgb, hfade, lacquer_card, layers, load_font,
    noise_mask, rrect_mask, rrect_ring, scaled, solid, vgradient, with_mask)

BACKGROUND = "tipbg.png"
MUSIC = "tip.mp3"
PLAY_ONCE = 1

# Texts the layout must hold without leaving the card.
EDITOR_SAMPLE = ("1、这只是个提醒的示例窗口，现在的这些文字用以展示主题的样式。\n"
                 "2、您可以在此修改提示窗口以达到您所满意的状态。\n")
SAMPLES = [
    EDITOR_SAMPLE,
    "下午三点在三楼会议室开项目周会，记得带上本周的进度报告和测试记录。\n(提醒时间: 14:00)",
    "1、给妈妈打电话\n2、去楼下快递柜取包裹\n3、晚饭后散步半小时\n(提醒时间: 18:30)",
    "起来活动一下，喝杯水，让眼睛休息五分钟。\n(提醒时间: 10:00)",
]
TEXT_MARGIN = 10        # the widest possible line keeps this much room to the card edge
FOOTER_GAP = 6          # room between the last text line and the footer


# ---------------------------------------------------------------------------
# text measuring, as the pop-up measures
# ---------------------------------------------------------------------------

class Font:
    """A skin font: face, point size, weight, style."""

    def __init__(self, family, pt, bold=False, style=STYLE_NORMAL):
        self.family, self.pt, self.bold, self.style = family, pt, bold, style

    @property
    def weight(self):
        return WEIGHT_BOLD if self.bold else WEIGHT_NORMAL

    def px(self):
        return self.pt * PT_TO_PX

    def pil(self, scale=1):
        return load_font(self.family, self.bold, int(round(self.px() * scale)))

    def _m(self):
        return self.pil(8), 8.0

    def width(self, text):
        f, k = self._m()
        return f.getlength(text) / k

    def line_height(self):
        f, k = self._m()
        a, d = f.getmetrics()
        return (a + d) / k

    def ascent(self):
        f, k = self._m()
        return f.getmetrics()[0] / k

    def ink(self, text):
        """Top and bottom of the inked glyphs, measured from the text box top."""
        f, k = self._m()
        _, top, _, bottom = f.getbbox(text, anchor="la")
        return top / k, bottom / k

    def extent(self, text):
        """Width and height of a one-line text, like the pop-up's measuring call."""
        return self.width(text), self.line_height()


def break_lines(text, n):
    """The pop-up's line breaking, counted in UTF-16 code units."""
    units = text.encode("utf-16-le")
    rest = [units[i:i + 2] for i in range(0, len(units), 2)]
    nl = "\n".encode("utf-16-le")
    out = []
    if n < 1:
        return text
    while nl in rest:
        f = rest.index(nl)
        while n < f:
            out += rest[:n] + [nl]
            rest = rest[n:]
            f -= n
        out += rest[:f + 1]
        rest = rest[f + 1:]
    out += rest
    return b"".join(out).decode("utf-16-le")


class TipSkin:
    """Everything TipSkin.xml says, plus the card the picture is built around."""

    def __init__(self, text_font, text_colour, text_x, text_y, wrap,
                 button_font, button_colour, button_x, button_y, caption):
        self.text_font, self.text_colour = text_font, text_colour
        self.text_x, self.text_y, self.wrap = text_x, text_y, wrap
        self.button_font, self.button_colour = button_font, button_colour
        self.button_x, self.button_y, self.caption = button_x, button_y, caption
        self.background, self.music, self.play_mode = BACKGROUND, MUSIC, PLAY_ONCE
        self.title = None  # (x, y, text, Font, "#RRGGBB"): drawn by the pop-up, translated

    def button_frame(self):
        """The outline the pop-up strokes: left, top, right, bottom (path, not ink)."""
        w, h = self.button_font.extent(self.caption)
        x0, y0 = self.button_x - 10, self.button_y - 4
        return x0, y0, x0 + w + 20, y0 + h + 6

    def xml(self):
        def font_attrs(f):
            return '字体="%s" 字号="%d" 粗体="%d" 斜体="%d"' % (
                escape(f.family, {'"': "&quot;"}), f.pt, f.weight, f.style)
        lines = [
            '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>',
            "<ApplictionConfig>",
            "    <背景图片>%s</背景图片>" % escape(self.background),
            '    <背景音乐 循环="%d">%s</背景音乐>' % (self.play_mode, escape(self.music)),
            '    <提示文字 %s 颜色="%s" X="%d" Y="%d" 换行字数="%d" />' % (
                font_attrs(self.text_font), self.text_colour.upper(), self.text_x, self.text_y, self.wrap),
            '    <按钮 %s 颜色="%s" X="%d" Y="%d">%s</按钮>' % (
                font_attrs(self.button_font), self.button_colour.upper(), self.button_x, self.button_y,
                escape(self.caption)),
        ]
        if self.title:
            x, y, text, font, colour = self.title
            lines.append('    <标题 %s 颜色="%s" X="%d" Y="%d">%s</标题>' % (
                font_attrs(font), colour.upper(), x, y, escape(text)))
        lines += [
            "</ApplictionConfig>",
            "",
        ]
        return "\n".join(lines)


def place_button(skin, frame_right, frame_bottom):
    """Put the caption so that its outline ends at (frame_right, frame_bottom)."""
    w, h = skin.button_font.extent(skin.caption)
    skin.button_x = int(round(frame_right - 10 - w))
    skin.button_y = int(round(frame_bottom - 2 - h))


def check_fit(name, skin, card, text_bottom):
    """Refuse a layout whose longest lines or sample texts leave the text area."""
    x0, y0, x1, y1 = card
    em = skin.text_font.px()
    right = skin.text_x + skin.wrap * em           # a full line of full-width characters
    if right > x1 - TEXT_MARGIN:
        sys.exit("make_tips: %s: %d characters of %.1f px end at %.1f, card ends at %d"
                 % (name, skin.wrap, em, right, x1))
    lh = skin.text_font.line_height()
    for text in SAMPLES:
        lines = break_lines(text, skin.wrap).split("\n")
        if text.endswith("\n"):
            lines = lines[:-1]                     # the empty line after a final line feed
        bottom = skin.text_y + len(lines) * lh
        widest = max(skin.text_font.width(s) for s in lines)
        if bottom > text_bottom or skin.text_x + widest > x1 - TEXT_MARGIN:
            sys.exit("make_tips: %s: sample %r needs %d lines, ends at %.1f (room to %.1f), %.1f px wide"
                     % (name, text[:12], len(lines), bottom, text_bottom, widest))
    fx0, fy0, fx1, fy1 = skin.button_frame()
    if fx0 < x0 + 12 or fx1 > x1 - 12 or fy1 > y1 - 8 or fy0 < text_bottom:
        sys.exit("make_tips: %s: button outline %s does not sit in the footer" % (name, (fx0, fy0, fx1, fy1)))


# ---------------------------------------------------------------------------
# drawing helpers
# ---------------------------------------------------------------------------

SS = 4


def text_layer(size, items):
    """Anti-aliased texts: items of (x, y, text, Font, rgba), y = text box top."""
    k = SS * make_themes.SCALE
    big = Image.new("RGBA", (size[0] * k, size[1] * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    for x, y, text, font, rgba in items:
        d.text((x * k, y * k), text, font=font.pil(k), fill=rgba, anchor="la")
    return big.resize(scaled(size), Image.LANCZOS)


def vfade(size, rgba, y0, y1, fade):
    """Vertical band colour that fades in over `fade` px at both ends."""
    w, h = size
    return hfade((h, w), rgba, y0, y1, fade).transpose(Image.TRANSPOSE)


def rect_mask(size, box):
    """Sharp rectangle, edges on pixel boundaries (box in final pixels, exclusive end)."""
    m = Image.new("L", scaled(size), 0)
    x0, y0, x1, y1 = (int(round(v)) * make_themes.SCALE for v in box)
    ImageDraw.Draw(m).rectangle([x0, y0, x1 - 1, y1 - 1], fill=255)
    return m


def button_well(skin):
    """Inside of the button outline, 1 px in from its path: the 2 px outline
    may land a pixel off from where it is measured here and still covers the edge."""
    x0, y0, x1, y1 = skin.button_frame()
    # rounded outwards, so no sliver is left between the fill and the outline
    return floor(x0 + 1), floor(y0 + 1), ceil(x1 - 1), ceil(y1 - 1)


def bell_icon(size, cx, cy, s, rgba):
    """A small bell, s px tall, centred on (cx, cy)."""
    k = 8
    K = k * make_themes.SCALE
    m = Image.new("L", (size[0] * K, size[1] * K), 0)
    d = ImageDraw.Draw(m)
    X, Y, S = cx * K, cy * K, s * K
    top, bottom = Y - S * 0.42, Y + S * 0.26
    # dome and flared body
    d.ellipse([X - S * 0.26, top, X + S * 0.26, top + S * 0.52], fill=255)
    d.polygon([(X - S * 0.26, top + S * 0.26), (X + S * 0.26, top + S * 0.26),
               (X + S * 0.40, bottom), (X - S * 0.40, bottom)], fill=255)
    d.rounded_rectangle([X - S * 0.46, bottom - S * 0.02, X + S * 0.46, bottom + S * 0.10],
                        radius=S * 0.05, fill=255)
    # clapper and the knob on top
    d.ellipse([X - S * 0.10, bottom + S * 0.10, X + S * 0.10, bottom + S * 0.28], fill=255)
    d.ellipse([X - S * 0.06, top - S * 0.10, X + S * 0.06, top + S * 0.02], fill=255)
    return with_mask(solid(size, rgba), m.reduce(k))


# ---------------------------------------------------------------------------
# theme "Default": dark navy glass, cyan accent
# ---------------------------------------------------------------------------

def tip_default():
    size = W, H = 360, 252
    card = (14, 10, 346, 234)          # 332 x 224, room below for the shadow
    radius = 16
    cx0, cy0, cx1, cy1 = card
    sans = "Noto Sans CJK SC"
    accent = hex_rgb(DEFAULT_ACCENT)

    shape = rrect_mask(size, card, radius)
    shadow_wide = drop_shadow(size, shape, 0, 5, 7, 0.45)
    shadow_tight = drop_shadow(size, shape, 0, 1, 1.5, 0.30)
    # a reminder must stay readable on any desktop: a denser glass than the clock's
    body = with_mask(vgradient(size, (38, 46, 62, 246), (18, 22, 33, 250), cy0, cy1), shape)
    sheen = with_mask(vgradient(size, (255, 255, 255, 20), (255, 255, 255, 0), cy0, cy0 + 60),
                      rrect_mask(size, (cx0, cy0, cx1, cy0 + 60), radius))
    border = with_mask(vgradient(size, (255, 255, 255, 92), (255, 255, 255, 30), cy0, cy1),
                       rrect_ring(size, card, radius, 1.0))
    inner = with_mask(vgradient(size, (255, 255, 255, 20), (0, 0, 0, 0), cy0, cy0 + 40),
                      rrect_ring(size, (cx0 + 1, cy0 + 1, cx1 - 1, cy1 - 1), radius - 1, 1.0))

    # header: bell and title, then the accent rule of the clock face
    title_font = Font(sans, 10, False)
    head_mid = cy0 + 23
    icon = bell_icon(size, cx0 + 29, head_mid, 15, accent + (255,))
    t_top, t_bot = title_font.ink("您有一个提醒")
    title = (cx0 + 44, int(round(head_mid - (t_top + t_bot) / 2.0)), "您有一个提醒", title_font, "#C8D2E2")
    rule_y = cy0 + 44
    rule = with_mask(hfade(size, (255, 255, 255, 40), cx0 + 18, cx1 - 18, 40), _row_mask(size, rule_y))
    tick = with_mask(hfade(size, accent + (200,), cx0 + 22, cx0 + 46, 3), _row_mask(size, rule_y))

    skin = TipSkin(Font(sans, 11), "#E6ECF5", cx0 + 24, 0, 19,
                   Font(sans, 10, True), DEFAULT_ACCENT, 0, 0, "知道了")
    skin.title = title
    # first line's glyph tops 14 px under the rule
    skin.text_y = int(round(rule_y + 14 - skin.text_font.ink("提醒")[0]))

    # footer: a darker strip under a hairline; the button at its right end
    place_button(skin, cx1 - 20, cy1 - 15)
    fx0, fy0, fx1, fy1 = skin.button_frame()
    foot_y = int(round(fy0 - 11))
    foot = with_mask(solid(size, (6, 9, 16, 70)), ImageChops.multiply(shape, _rows_mask(size, foot_y, H)))
    foot_line = with_mask(hfade(size, (255, 255, 255, 26), cx0 + 1, cx1 - 1, 24), _row_mask(size, foot_y))
    well = button_well(skin)
    wx0, wy0, wx1, wy1 = well
    glow = drop_shadow(size, rect_mask(size, well), 0, 0, 5, 0.35, accent)
    fill = with_mask(vgradient(size, accent + (58,), accent + (26,), int(wy0), int(wy1)), rect_mask(size, well))
    shine = with_mask(solid(size, (255, 255, 255, 30)), rect_mask(size, (wx0 + 1, wy0 + 1, wx1 - 1, wy0 + 2)))

    img = layers(size, shadow_wide, shadow_tight, body, sheen, foot, inner, border, rule, tick, foot_line,
                 glow, fill, shine, icon)
    check_fit("Default", skin, card, foot_y - FOOTER_GAP)
    return finish(img), skin, card


# ---------------------------------------------------------------------------
# theme "Paper": warm stationery card, vermilion stamp
# ---------------------------------------------------------------------------

def tip_paper():
    size = W, H = 364, 252
    card = (14, 10, 350, 234)          # 336 x 224
    radius = 10
    cx0, cy0, cx1, cy1 = card
    serif = "Noto Serif CJK SC"
    brown = (40, 26, 10)
    seal = PAPER_SEAL

    shape = rrect_mask(size, card, radius)
    shadow_wide = drop_shadow(size, shape, 0, 5, 7, 0.34, brown)
    shadow_tight = drop_shadow(size, shape, 0, 1, 1.2, 0.28, brown)
    body = with_mask(vgradient(size, (252, 247, 236, 255), (243, 234, 216, 255), cy0, cy1), shape)
    grain = noise_mask(size, 1618, 18, 0.6)
    dark = with_mask(with_mask(solid(size, (110, 80, 40, 255)), grain.point(lambda v: max(0, 128 - v) // 3)), shape)
    light = with_mask(with_mask(solid(size, (255, 255, 255, 255)), grain.point(lambda v: max(0, v - 128) // 3)),
                      shape)
    edge = with_mask(solid(size, (150, 120, 80, 150)), rrect_ring(size, card, radius, 1.0))
    frame = with_mask(solid(size, (168, 132, 88, 90)),
                      rrect_ring(size, (cx0 + 6, cy0 + 6, cx1 - 6, cy1 - 6), radius - 5, 1.0))

    # header: a small red stamp "提醒", like the weekday stamp of the clock
    stamp_font = Font(serif, 10, True)
    stamp_box = (cx0 + 22, cy0 + 16, cx0 + 22 + 24, cy0 + 16 + 24)
    sb = stamp_box
    stamp_tex = noise_mask(size, 27182, 30, 0.8).point(lambda v: 255 - max(0, 128 - v) // 2)
    stamp = with_mask(with_mask(vgradient(size, seal + (236,), (seal[0] - 22, seal[1] - 10, seal[2] - 8, 236),
                                          sb[1], sb[3]), rrect_mask(size, stamp_box, 3)), stamp_tex)
    stamp_line = with_mask(solid(size, (255, 236, 214, 120)),
                           rrect_ring(size, (sb[0] + 2.5, sb[1] + 2.5, sb[2] - 2.5, sb[3] - 2.5), 1.5, 0.8))
    u_top, u_bot = stamp_font.ink("您有一个提醒")
    title = (sb[2] + 10, int(round((sb[1] + sb[3]) / 2.0 - (u_top + u_bot) / 2.0)), "您有一个提醒", stamp_font,
             "#7A6650")
    rule_y = sb[3] + 9
    rule = with_mask(hfade(size, (150, 116, 76, 120), cx0 + 18, cx1 - 18, 30), _row_mask(size, rule_y))

    skin = TipSkin(Font(serif, 11), PAPER_INK, cx0 + 26, 0, 19,
                   Font(serif, 10, True), "#%02X%02X%02X" % seal, 0, 0, "知道了")
    skin.title = title
    skin.text_y = int(round(rule_y + 13 - skin.text_font.ink("提醒")[0]))

    # footer: a dashed tear-off line; the button is a pale red ink pad
    place_button(skin, cx1 - 22, cy1 - 16)
    fx0, fy0, fx1, fy1 = skin.button_frame()
    foot_y = int(round(fy0 - 11))
    dash = Image.new("L", scaled(size), 0)
    dd = ImageDraw.Draw(dash)
    k = make_themes.SCALE
    for x in range(cx0 + 20, cx1 - 20, 6):
        dd.rectangle([x * k, foot_y * k, (x + 3) * k - 1, (foot_y + 1) * k - 1], fill=255)
    dashes = with_mask(with_mask(solid(size, (150, 116, 76, 110)), dash),
                       hfade(size, (0, 0, 0, 255), cx0 + 18, cx1 - 18, 30).getchannel("A"))
    well = button_well(skin)
    pad_tex = noise_mask(size, 14142, 26, 0.7).point(lambda v: 255 - max(0, 128 - v))
    pad = with_mask(with_mask(solid(size, seal + (40,)), rect_mask(size, well)), pad_tex)

    # a faint red margin rule left of the text, as on letter paper
    margin_x = skin.text_x - 11
    margin = with_mask(vfade(size, seal + (64,), rule_y + 8, foot_y - 8, 14), _col_mask(size, margin_x))

    img = layers(size, shadow_wide, shadow_tight, body, dark, light, frame, edge, rule, margin, dashes, pad,
                 stamp, stamp_line)
    check_fit("Paper", skin, card, foot_y - FOOTER_GAP)
    return finish(img), skin, card


# ---------------------------------------------------------------------------
# theme "Lunar": red lacquer card with gold lines and a small moon
# ---------------------------------------------------------------------------

def tip_lunar():
    size = W, H = 364, 252
    card = (14, 10, 350, 234)          # 336 x 224
    radius = 12
    cx0, cy0, cx1, cy1 = card
    serif = "Noto Serif CJK SC"
    gold = LUNAR_GOLD

    # a reminder must stay readable on any desktop: a denser lacquer than the clock's
    shape, lacquer = lacquer_card(size, card, radius, 4243, 60, 250)

    # header: a small moon and the title in gold
    title_font = Font(serif, 10, True)
    head_mid = cy0 + 26
    mx, r = cx0 + 30, 8
    moon_shape = _disc_mask(size, mx, head_mid, r)
    glow = drop_shadow(size, moon_shape, 0, 0, 4, 0.5, (255, 214, 140))
    moon = with_mask(vgradient(size, (252, 240, 206, 255), (232, 200, 128, 255), head_mid - r, head_mid + r),
                     moon_shape)
    t_top, t_bot = title_font.ink("您有一个提醒")
    title = (mx + r + 10, int(round(head_mid - (t_top + t_bot) / 2.0)), "您有一个提醒", title_font,
             "#%02X%02X%02X" % gold)
    rule_y = cy0 + 46
    rule = with_mask(hfade(size, gold + (120,), cx0 + 18, cx1 - 18, 30), _row_mask(size, rule_y))

    skin = TipSkin(Font(serif, 11), "#FBEFD8", cx0 + 26, 0, 19,
                   Font(serif, 10, True), "#%02X%02X%02X" % gold, 0, 0, "知道了")
    skin.title = title
    skin.text_y = int(round(rule_y + 14 - skin.text_font.ink("提醒")[0]))

    # footer: a darker band under a gold hairline; the button a gold-lit well
    place_button(skin, cx1 - 22, cy1 - 16)
    fx0, fy0, fx1, fy1 = skin.button_frame()
    foot_y = int(round(fy0 - 11))
    foot = with_mask(solid(size, (20, 0, 0, 60)), ImageChops.multiply(shape, _rows_mask(size, foot_y, H)))
    foot_line = with_mask(hfade(size, gold + (90,), cx0 + 6, cx1 - 6, 24), _row_mask(size, foot_y))
    well = button_well(skin)
    wx0, wy0, wx1, wy1 = well
    fill = with_mask(vgradient(size, gold + (64,), gold + (30,), int(wy0), int(wy1)), rect_mask(size, well))

    img = layers(size, *lacquer, foot, rule, foot_line, fill, glow, moon)
    check_fit("Lunar", skin, card, foot_y - FOOTER_GAP)
    return finish(img), skin, card


# ---------------------------------------------------------------------------
# music
# ---------------------------------------------------------------------------

RATE = 44100


def run(cmd):
    subprocess.run(cmd, check=True)


def note_hz(name):
    """Note name like "C5" or "F#4" to Hz (A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12.0)


def sox(*args):
    run(["sox", "-R", "-V2"] + [str(a) for a in args])


def mallet(path, hz, length, gain, tmp):
    """Marimba-like stroke: a warm fundamental, the bar's 4th and 10th partials
    dying away fast, and a short thump at the start."""
    parts = []
    for i, (ratio, pgain, decay) in enumerate(((1.0, 1.0, length * 1.6), (3.93, 0.22, 0.35),
                                               (9.2, 0.05, 0.12), (2.0, 0.08, 0.6))):
        p = os.path.join(tmp, "m%d.wav" % i)
        sox("-n", "-r", RATE, "-b", 32, "-e", "float", "-c", 1, p,
            "synth", "%.3f" % decay, "sine", "%.3f" % (hz * ratio),
            "fade", "l", 0.003, "%.3f" % decay, "%.3f" % decay, "vol", pgain)
        parts.append(p)
    mix = os.path.join(tmp, "mix.wav")
    # "-m" divides each input by their number; take back only as much as the
    # partials' summed gains (1.35) leave room for
    sox("-m", *parts, mix, "vol", "%.3f" % (len(parts) / 1.4))
    sox(mix, path, "trim", 0, "%.3f" % length, "vol", gain)


def plucked(path, hz, length, gain, tmp):
    """Softened plucked string: a bright pluck, low-passed to a round tone."""
    raw = os.path.join(tmp, "pl.wav")
    sox("-n", "-r", RATE, "-b", 32, "-e", "float", "-c", 1, raw,
        "synth", "%.3f" % length, "pluck", "%.3f" % hz)
    sox(raw, path, "lowpass", 2600, "fade", "l", 0.002, "%.3f" % length, "%.3f" % (length * 0.9), "vol", gain)


def make_music(out, voice, notes, tail, tmp):
    """notes: (start s, note name(s), length s, gain); rendered, mixed, encoded."""
    strokes = []
    for i, (at, names, length, gain) in enumerate(notes):
        for j, name in enumerate(names.split("+")):
            one = os.path.join(tmp, "n.wav")
            voice(one, note_hz(name), length, gain, tmp)
            placed = os.path.join(tmp, "s%02d_%d.wav" % (i, j))
            sox(one, placed, "pad", "%.3f" % at, 0)
            strokes.append(placed)
    total = max(at + length for at, _, length, _ in notes) + tail
    # mixed at the level "-m" gives (each stroke divided by their number), so
    # that overlapping strokes, filter and reverb never clip; the final "norm"
    # sets the level
    mixed = os.path.join(tmp, "melody.wav")
    sox("-m", *strokes, mixed, "pad", 0, "%.3f" % (tail + 0.1))
    roomy = os.path.join(tmp, "room.wav")
    sox(mixed, roomy, "highpass", 100, "reverb", 35, 50, 70, 100, 10, "remix", "-")
    final = os.path.join(tmp, "final.wav")
    sox(roomy, "-b", 16, "-e", "signed-integer", final,
        "trim", 0, "%.3f" % total, "fade", "q", 0.002, "%.3f" % total, 0.6, "norm", -2)
    run(["lame", "--quiet", "-m", "m", "-b", "96", "--noreplaygain", final, out])
    return total


# C major pentatonic phrases, one per theme.
MUSIC_DEFAULT = (mallet, [
    (0.00, "E5", 0.9, 0.70),
    (0.22, "G5", 0.9, 0.70),
    (0.44, "A5", 0.9, 0.72),
    (0.66, "C6", 1.2, 0.80),
    (1.10, "A5", 0.9, 0.62),
    (1.32, "G5", 1.0, 0.66),
    (1.76, "E5", 0.9, 0.62),
    (1.98, "D5", 1.0, 0.62),
    (2.42, "C5+E5+G5", 2.2, 0.55),
], 0.2)

MUSIC_PAPER = (plucked, [
    (0.00, "G4", 1.6, 0.75),
    (0.34, "A4", 1.6, 0.72),
    (0.68, "C5", 1.6, 0.75),
    (1.02, "D5", 1.6, 0.72),
    (1.36, "E5", 2.2, 0.82),
    (2.20, "D5", 1.4, 0.62),
    (2.46, "C5", 1.4, 0.62),
    (2.72, "A4", 1.8, 0.66),
    (3.40, "C4+G4+C5", 2.4, 0.55),
], 0.0)

# A pentatonic phrase on a plucked string, falling like a zither's.
MUSIC_LUNAR = (plucked, [
    (0.00, "A5", 1.4, 0.70),
    (0.26, "G5", 1.4, 0.68),
    (0.52, "E5", 1.4, 0.70),
    (0.78, "D5", 1.6, 0.70),
    (1.20, "E5", 1.4, 0.64),
    (1.46, "G5", 1.8, 0.72),
    (2.10, "A4", 1.6, 0.62),
    (2.44, "D5+A5", 2.6, 0.58),
], 0.0)


# ---------------------------------------------------------------------------
# preview: the pop-up as it will look with a few reminders
# ---------------------------------------------------------------------------

def render_popup(skin, bg, text):
    """Compose like the pop-up: background, broken text, caption, 2 px outline."""
    size = bg.size
    K = SS
    big = bg.resize((size[0] * K, size[1] * K), Image.LANCZOS)
    over = Image.new("RGBA", big.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(over)
    tc = hex_rgb(skin.text_colour) + (254,)
    bc = hex_rgb(skin.button_colour) + (254,)
    lh = skin.text_font.line_height()
    tf = skin.text_font.pil(K)
    for i, line in enumerate(break_lines(text, skin.wrap).split("\n")):
        d.text((skin.text_x * K, (skin.text_y + i * lh) * K), line, font=tf, fill=tc, anchor="la")
    if skin.title:
        x, y, title, font, colour = skin.title
        d.text((x * K, y * K), title, font=font.pil(K), fill=hex_rgb(colour) + (254,), anchor="la")
    d.text((skin.button_x * K, skin.button_y * K), skin.caption, font=skin.button_font.pil(K), fill=bc, anchor="la")
    x0, y0, x1, y1 = skin.button_frame()
    # a 2 px pen centred on the path
    d.rectangle([(x0 - 1) * K, (y0 - 1) * K, (x1 + 1) * K - 1, (y1 + 1) * K - 1], outline=bc, width=2 * K)
    return Image.alpha_composite(big, over).resize(size, Image.LANCZOS)


def preview(results, out_dir):
    from preview import checker  # noqa: E402  (lazy: only the preview needs it)
    pad = 16
    tiles = []
    for name, img, skin in results:
        row = [render_popup(skin, img, t) for t in SAMPLES]
        tiles.append(row)
    cw = max(t.width for row in tiles for t in row)
    ch = max(t.height for row in tiles for t in row)
    backdrops = [Image.new("RGB", (cw, ch), (92, 112, 140)), Image.new("RGB", (cw, ch), (236, 238, 242)),
                 checker((cw, ch))]
    cols = len(SAMPLES)
    sheet = Image.new("RGB", (pad + cols * (cw + pad), pad + len(tiles) * 2 * (ch + pad)), (128, 128, 128))
    for r, row in enumerate(tiles):
        for c, t in enumerate(row):
            for b in range(2):
                bd = backdrops[(c + b) % len(backdrops)].convert("RGBA")
                bd.alpha_composite(t)
                sheet.paste(bd.convert("RGB"), (pad + c * (cw + pad), pad + (2 * r + b) * (ch + pad)))
    path = os.path.join(out_dir, "kivo-tips-preview.png")
    sheet.save(path)
    # each pop-up at 2x, to judge the details
    zl = []
    for name, img, skin in results:
        t = render_popup(skin, img, SAMPLES[1])
        bd = Image.new("RGBA", t.size, (120, 130, 150, 255))
        bd.alpha_composite(t)
        zl.append(bd.resize((t.width * 2, t.height * 2), Image.NEAREST))
    z = Image.new("RGB", (sum(i.width for i in zl) + pad * (len(zl) + 1), max(i.height for i in zl) + 2 * pad),
                  (128, 128, 128))
    x = pad
    for i in zl:
        z.paste(i.convert("RGB"), (x, pad))
        x += i.width + pad
    zpath = os.path.join(out_dir, "kivo-tips-zoom.png")
    z.save(zpath)
    print(path)
    print(zpath)


# ---------------------------------------------------------------------------

THEMES = (("Default", tip_default, MUSIC_DEFAULT), ("Paper", tip_paper, MUSIC_PAPER),
          ("Lunar", tip_lunar, MUSIC_LUNAR))


def main():
    args = sys.argv[1:]
    want_preview = bool(args) and args[0] == "--preview"
    out_dir = args[1] if want_preview and len(args) > 1 else "/tmp"

    results = []
    with tempfile.TemporaryDirectory(prefix="kivo-tips-") as tmp:
        for name, build, (voice, notes, tail) in THEMES:
            folder = os.path.join(SKIN_DIR, name)
            os.makedirs(folder, exist_ok=True)
            # the same picture for screens of twice the pixels, found beside it
            make_themes.SCALE = 2
            sharp, skin, _ = build()
            stem, ext = os.path.splitext(skin.background)
            sharp.save(os.path.join(folder, stem + "@2x" + ext), optimize=True)
            make_themes.SCALE = 1
            img, skin, card = build()
            img.save(os.path.join(folder, skin.background), optimize=True)
            with open(os.path.join(folder, "TipSkin.xml"), "w", encoding="utf-8", newline="\n") as fh:
                fh.write(skin.xml())
            seconds = make_music(os.path.join(folder, skin.music), voice, notes, tail, tmp)
            fx0, fy0, fx1, fy1 = skin.button_frame()
            print("%-8s %s %dx%d  card %s  %s %.1f s" % (name, skin.background, img.width, img.height, card,
                                                       skin.music, seconds))
            print("         text   X=%d Y=%d %dpt %s, %d per line, line height %.1f px"
                  % (skin.text_x, skin.text_y, skin.text_font.pt, skin.text_font.family, skin.wrap,
                     skin.text_font.line_height()))
            print("         button X=%d Y=%d %dpt %r, outline %.1f,%.1f - %.1f,%.1f"
                  % (skin.button_x, skin.button_y, skin.button_font.pt, skin.caption, fx0, fy0, fx1, fy1))
            results.append((name, img, skin))
    if want_preview:
        preview(results, out_dir)


if __name__ == "__main__":
    main()
