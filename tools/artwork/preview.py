#!/usr/bin/python3
# -*- coding: utf-8 -*-
#
# Preview of the shipped Kivo themes and icons.
#
# Reads every data/Skin/*/ClockSkin.xml, composites its background over a
# checkerboard, a light and a dark backdrop, and draws the texts with Pillow
# where the clock window would put them (sample time 23:59:59, 2026-12-30).
# Also lays out data/icons/kivo-*.png at 1:1 and enlarged.
#
# Usage:
#
#   /usr/bin/python3 tools/artwork/preview.py [output-dir]    (default /tmp)
#
# Writes kivo-themes-preview.png and kivo-icons-preview.png; nothing goes
# into the repository.

import glob
import os
import sys
import time
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_themes import ICON_DIR, ICON_SIZES, PT_TO_PX, SKIN_DIR, WEIGHT_BOLD, font_file  # noqa: E402

SAMPLE = time.struct_time((2026, 12, 30, 23, 59, 59, 2, 364, 0))
WEEKDAYS_CHS = ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"]
K = 4  # draw text 4x larger and shrink, so fractional pixel sizes look right


def checker(size, cell=8):
    img = Image.new("RGB", size, (204, 204, 204))
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], cell):
        for x in range(0, size[0], cell):
            if (x // cell + y // cell) % 2:
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(250, 250, 250))
    return img


# The lunar placeholders on the sample day (丙午年冬月廿二).
LUNAR_SAMPLE = {"{LunarYear}": "丙午", "{Zodiac}": "马", "{LunarMonth}": "冬月", "{LunarDay}": "廿二",
                "{LunarDate}": "冬月廿二", "{SolarTerm}": "", "{Festival}": "", "{LunarCell}": "廿二"}


def expand(fmt):
    for name, text in LUNAR_SAMPLE.items():
        fmt = fmt.replace(name, text)
    return time.strftime(fmt.replace("%A", WEEKDAYS_CHS[SAMPLE.tm_wday]), SAMPLE)


def render_skin(folder):
    root = ET.parse(os.path.join(folder, "ClockSkin.xml")).getroot()
    assert root.tag == "ApplictionConfig", root.tag
    bg = Image.open(os.path.join(folder, root.findtext("背景图片"))).convert("RGBA")
    big = bg.resize((bg.width * K, bg.height * K), Image.LANCZOS)
    overlay = Image.new("RGBA", big.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(overlay)
    for el in root.find("显示条目"):
        a = el.attrib
        if a["显示"] != "1":
            continue
        path, index = font_file(a["字体"], int(a["粗体"]) == WEIGHT_BOLD)
        font = ImageFont.truetype(path, int(round(int(a["字号"]) * PT_TO_PX * K)), index=index)
        text = expand(el.text or "")
        width = font.getlength(text)
        x = int(a["X"]) * K - float(a["对齐"]) * width
        y = int(a["Y"]) * K
        c = a["颜色"]
        rgb = tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
        d.text((x, y), text, font=font, fill=rgb + (255,), anchor="la")
    return Image.alpha_composite(big, overlay).resize(bg.size, Image.LANCZOS)


def on(backdrop, img):
    base = backdrop.convert("RGBA")
    base.alpha_composite(img)
    return base.convert("RGB")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    skins = sorted(glob.glob(os.path.join(SKIN_DIR, "*", "ClockSkin.xml")))
    rows = [render_skin(os.path.dirname(p)) for p in skins]
    pad = 16
    cw = max(r.width for r in rows)
    ch = max(r.height for r in rows)
    sheet = Image.new("RGB", (pad + 3 * (cw + pad), pad + len(rows) * (ch + pad)), (128, 128, 128))
    backdrops = [checker((cw, ch)), Image.new("RGB", (cw, ch), (236, 238, 242)),
                 Image.new("RGB", (cw, ch), (38, 44, 56))]
    for r, img in enumerate(rows):
        for c, bd in enumerate(backdrops):
            sheet.paste(on(bd, img), (pad + c * (cw + pad), pad + r * (ch + pad)))
    themes_png = os.path.join(out_dir, "kivo-themes-preview.png")
    sheet.save(themes_png)

    icons = [Image.open(os.path.join(ICON_DIR, "kivo-%d.png" % n)).convert("RGBA") for n in ICON_SIZES]
    zoomed = [ic.resize((ic.width * max(1, 128 // ic.width),) * 2, Image.NEAREST) if ic.width < 128 else ic
              for ic in icons]
    w = pad + sum(z.width + pad for z in zoomed)
    h = pad + 2 * (max(z.height for z in zoomed) + pad) + 2 * (256 + pad)
    isheet = Image.new("RGB", (w, h), (128, 128, 128))
    y = pad
    for bg in ((236, 238, 242), (38, 44, 56)):
        x = pad
        for ic in icons:                       # 1:1
            isheet.paste(on(Image.new("RGB", ic.size, bg), ic), (x, y))
            x += ic.width + pad
        y += 256 + pad
    for bg in ((236, 238, 242), (38, 44, 56)):
        x = pad
        for z in zoomed:                       # enlarged, nearest neighbour
            isheet.paste(on(Image.new("RGB", z.size, bg), z), (x, y))
            x += z.width + pad
        y += max(z.height for z in zoomed) + pad
    icons_png = os.path.join(out_dir, "kivo-icons-preview.png")
    isheet.save(icons_png)
    print(themes_png)
    print(icons_png)


if __name__ == "__main__":
    main()
