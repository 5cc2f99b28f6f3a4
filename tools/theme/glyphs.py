"""Vector glyphs of the theme's icons, drawn with cairo into a box of size s
centred at (cx, cy). Every glyph uses one colour; line widths scale with s."""
import math

import cairo

CJK_FONT = "Noto Sans CJK SC"


def _rgba(ctx, color):
    r, g, b = color[:3]
    a = color[3] if len(color) > 3 else 1.0
    ctx.set_source_rgba(r / 255.0, g / 255.0, b / 255.0, a)


def _stroke(ctx, color, lw):
    _rgba(ctx, color)
    ctx.set_line_width(lw)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def _fill(ctx, color):
    _rgba(ctx, color)
    ctx.fill()


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def text(ctx, cx, cy, s, color, txt, bold=True, scale=0.62):
    ctx.select_font_face(CJK_FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(s * scale)
    ext = ctx.text_extents(txt)
    ctx.move_to(cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing)
    _rgba(ctx, color)
    ctx.show_text(txt)


def chevron(ctx, cx, cy, s, color, direction="left"):
    d = s * 0.22
    if direction == "left":
        pts = [(cx + d * 0.6, cy - 2 * d), (cx - d * 0.9, cy), (cx + d * 0.6, cy + 2 * d)]
    elif direction == "right":
        pts = [(cx - d * 0.6, cy - 2 * d), (cx + d * 0.9, cy), (cx - d * 0.6, cy + 2 * d)]
    else:  # down
        pts = [(cx - 2 * d, cy - d * 0.6), (cx, cy + d * 0.9), (cx + 2 * d, cy - d * 0.6)]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    _stroke(ctx, color, s * 0.1)


def plus(ctx, cx, cy, s, color):
    d = s * 0.32
    ctx.move_to(cx - d, cy)
    ctx.line_to(cx + d, cy)
    ctx.move_to(cx, cy - d)
    ctx.line_to(cx, cy + d)
    _stroke(ctx, color, s * 0.1)


def cross(ctx, cx, cy, s, color):
    d = s * 0.25
    ctx.move_to(cx - d, cy - d)
    ctx.line_to(cx + d, cy + d)
    ctx.move_to(cx + d, cy - d)
    ctx.line_to(cx - d, cy + d)
    _stroke(ctx, color, s * 0.1)


def tick(ctx, cx, cy, s, color):
    ctx.move_to(cx - s * 0.3, cy + s * 0.02)
    ctx.line_to(cx - s * 0.08, cy + s * 0.24)
    ctx.line_to(cx + s * 0.32, cy - s * 0.22)
    _stroke(ctx, color, s * 0.11)


def dots(ctx, cx, cy, s, color):
    for dx in (-0.28, 0, 0.28):
        ctx.arc(cx + dx * s, cy, s * 0.075, 0, 2 * math.pi)
        _fill(ctx, color)


def gear(ctx, cx, cy, s, color):
    ctx.save()
    ctx.translate(cx, cy)
    for i in range(8):
        ctx.save()
        ctx.rotate(i * math.pi / 4)
        ctx.rectangle(-s * 0.07, -s * 0.42, s * 0.14, s * 0.2)
        _fill(ctx, color)
        ctx.restore()
    ctx.arc(0, 0, s * 0.3, 0, 2 * math.pi)
    _fill(ctx, color)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.arc(0, 0, s * 0.12, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def download(ctx, cx, cy, s, color):
    ctx.move_to(cx, cy - s * 0.34)
    ctx.line_to(cx, cy + s * 0.12)
    ctx.move_to(cx - s * 0.18, cy - s * 0.04)
    ctx.line_to(cx, cy + s * 0.14)
    ctx.line_to(cx + s * 0.18, cy - s * 0.04)
    ctx.move_to(cx - s * 0.32, cy + s * 0.16)
    ctx.line_to(cx - s * 0.32, cy + s * 0.32)
    ctx.line_to(cx + s * 0.32, cy + s * 0.32)
    ctx.line_to(cx + s * 0.32, cy + s * 0.16)
    _stroke(ctx, color, s * 0.09)


def circle_outline(ctx, cx, cy, s, color, frac=0.42, lw=0.08):
    ctx.arc(cx, cy, s * frac, 0, 2 * math.pi)
    _stroke(ctx, color, s * lw)


def disc(ctx, cx, cy, s, color, frac=0.5):
    ctx.arc(cx, cy, s * frac, 0, 2 * math.pi)
    _fill(ctx, color)


def play(ctx, cx, cy, s, color):
    d = s * 0.3
    ctx.move_to(cx - d * 0.7, cy - d)
    ctx.line_to(cx + d * 1.0, cy)
    ctx.line_to(cx - d * 0.7, cy + d)
    ctx.close_path()
    _fill(ctx, color)


def pause(ctx, cx, cy, s, color):
    w, h = s * 0.13, s * 0.56
    for dx in (-0.14, 0.14):
        rounded_rect(ctx, cx + dx * s - w / 2, cy - h / 2, w, h, w * 0.3)
        _fill(ctx, color)


def waiting(ctx, cx, cy, s, color):
    ctx.arc(cx, cy, s * 0.28, -math.pi / 2, math.pi * 1.1)
    _stroke(ctx, color, s * 0.09)


def heart_path(ctx, cx, cy, s):
    w = s * 0.8
    top = cy - s * 0.22
    ctx.move_to(cx, cy + s * 0.34)
    ctx.curve_to(cx - w * 0.6, cy - s * 0.02, cx - w * 0.5, top - s * 0.25, cx, top + s * 0.02)
    ctx.curve_to(cx + w * 0.5, top - s * 0.25, cx + w * 0.6, cy - s * 0.02, cx, cy + s * 0.34)
    ctx.close_path()


def heart(ctx, cx, cy, s, color):
    heart_path(ctx, cx, cy, s)
    _stroke(ctx, color, s * 0.08)


def heart_fill(ctx, cx, cy, s, color):
    heart_path(ctx, cx, cy, s)
    _fill(ctx, color)


def bubble(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - s * 0.36, cy - s * 0.3, s * 0.72, s * 0.5, s * 0.12)
    ctx.move_to(cx - s * 0.14, cy + s * 0.2)
    ctx.line_to(cx - s * 0.22, cy + s * 0.36)
    ctx.line_to(cx + s * 0.02, cy + s * 0.2)
    _stroke(ctx, color, s * 0.08)


def gift(ctx, cx, cy, s, color):
    ctx.rectangle(cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.4)
    ctx.rectangle(cx - s * 0.36, cy - s * 0.2, s * 0.72, s * 0.12)
    ctx.move_to(cx, cy - s * 0.2)
    ctx.line_to(cx, cy + s * 0.32)
    ctx.move_to(cx, cy - s * 0.2)
    ctx.curve_to(cx - s * 0.3, cy - s * 0.45, cx - s * 0.3, cy - s * 0.1, cx, cy - s * 0.2)
    ctx.curve_to(cx + s * 0.3, cy - s * 0.45, cx + s * 0.3, cy - s * 0.1, cx, cy - s * 0.2)
    _stroke(ctx, color, s * 0.07)


def mobile(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - s * 0.2, cy - s * 0.36, s * 0.4, s * 0.72, s * 0.07)
    _stroke(ctx, color, s * 0.08)
    ctx.arc(cx, cy + s * 0.24, s * 0.04, 0, 2 * math.pi)
    _fill(ctx, color)


def letter(ctx, cx, cy, s, color, ch):
    text(ctx, cx, cy, s, color, ch)


def mic(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - s * 0.12, cy - s * 0.36, s * 0.24, s * 0.44, s * 0.12)
    _fill(ctx, color)
    ctx.arc(cx, cy - s * 0.06, s * 0.22, 0, math.pi)
    ctx.move_to(cx, cy + s * 0.16)
    ctx.line_to(cx, cy + s * 0.32)
    ctx.move_to(cx - s * 0.14, cy + s * 0.32)
    ctx.line_to(cx + s * 0.14, cy + s * 0.32)
    _stroke(ctx, color, s * 0.07)


def trash(ctx, cx, cy, s, color):
    ctx.move_to(cx - s * 0.32, cy - s * 0.22)
    ctx.line_to(cx + s * 0.32, cy - s * 0.22)
    ctx.move_to(cx - s * 0.1, cy - s * 0.22)
    ctx.line_to(cx - s * 0.08, cy - s * 0.32)
    ctx.line_to(cx + s * 0.08, cy - s * 0.32)
    ctx.line_to(cx + s * 0.1, cy - s * 0.22)
    ctx.move_to(cx - s * 0.24, cy - s * 0.14)
    ctx.line_to(cx - s * 0.2, cy + s * 0.34)
    ctx.line_to(cx + s * 0.2, cy + s * 0.34)
    ctx.line_to(cx + s * 0.24, cy - s * 0.14)
    _stroke(ctx, color, s * 0.07)


def flag(ctx, cx, cy, s, color):
    ctx.move_to(cx - s * 0.24, cy + s * 0.36)
    ctx.line_to(cx - s * 0.24, cy - s * 0.34)
    ctx.curve_to(cx - s * 0.05, cy - s * 0.42, cx + s * 0.05, cy - s * 0.22, cx + s * 0.3, cy - s * 0.3)
    ctx.line_to(cx + s * 0.3, cy + s * 0.02)
    ctx.curve_to(cx + s * 0.05, cy + s * 0.1, cx - s * 0.05, cy - s * 0.1, cx - s * 0.24, cy - s * 0.02)
    _stroke(ctx, color, s * 0.07)


def block(ctx, cx, cy, s, color):
    circle_outline(ctx, cx, cy, s, color, 0.32, 0.08)
    ctx.move_to(cx - s * 0.22, cy - s * 0.22)
    ctx.line_to(cx + s * 0.22, cy + s * 0.22)
    _stroke(ctx, color, s * 0.08)


def link(ctx, cx, cy, s, color):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-math.pi / 4)
    rounded_rect(ctx, -s * 0.36, -s * 0.1, s * 0.42, s * 0.2, s * 0.1)
    rounded_rect(ctx, -s * 0.06, -s * 0.1, s * 0.42, s * 0.2, s * 0.1)
    ctx.restore()
    _stroke(ctx, color, s * 0.07)


def person(ctx, cx, cy, s, color):
    ctx.arc(cx, cy - s * 0.14, s * 0.15, 0, 2 * math.pi)
    _fill(ctx, color)
    ctx.arc(cx, cy + s * 0.36, s * 0.3, math.pi, 2 * math.pi)
    _fill(ctx, color)


def person_plus(ctx, cx, cy, s, color):
    person(ctx, cx - s * 0.1, cy, s * 0.9, color)
    d = s * 0.12
    ctx.move_to(cx + s * 0.3 - d, cy - s * 0.2)
    ctx.line_to(cx + s * 0.3 + d, cy - s * 0.2)
    ctx.move_to(cx + s * 0.3, cy - s * 0.2 - d)
    ctx.line_to(cx + s * 0.3, cy - s * 0.2 + d)
    _stroke(ctx, color, s * 0.07)


def flame(ctx, cx, cy, s, color):
    ctx.move_to(cx, cy - s * 0.38)
    ctx.curve_to(cx + s * 0.38, cy - s * 0.05, cx + s * 0.34, cy + s * 0.36, cx, cy + s * 0.36)
    ctx.curve_to(cx - s * 0.34, cy + s * 0.36, cx - s * 0.3, cy - s * 0.02, cx - s * 0.1, cy - s * 0.12)
    ctx.curve_to(cx - s * 0.05, cy, cx + s * 0.05, cy - s * 0.2, cx, cy - s * 0.38)
    _fill(ctx, color)


def pin(ctx, cx, cy, s, color):
    ctx.arc(cx, cy - s * 0.12, s * 0.2, 0, 2 * math.pi)
    _fill(ctx, color)
    ctx.move_to(cx, cy + s * 0.05)
    ctx.line_to(cx, cy + s * 0.38)
    _stroke(ctx, color, s * 0.07)


def location(ctx, cx, cy, s, color):
    r = s * 0.22
    ctx.arc(cx, cy - s * 0.1, r, math.pi * 0.85, math.pi * 2.15)
    ctx.line_to(cx, cy + s * 0.38)
    ctx.close_path()
    _fill(ctx, color)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.arc(cx, cy - s * 0.1, r * 0.4, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)


def repeat(ctx, cx, cy, s, color, one=False):
    rounded_rect(ctx, cx - s * 0.32, cy - s * 0.2, s * 0.64, s * 0.4, s * 0.16)
    _stroke(ctx, color, s * 0.07)
    ctx.move_to(cx + s * 0.02, cy - s * 0.32)
    ctx.line_to(cx + s * 0.14, cy - s * 0.2)
    ctx.line_to(cx + s * 0.02, cy - s * 0.08)
    _stroke(ctx, color, s * 0.07)
    if one:
        text(ctx, cx, cy + s * 0.01, s, color, "1", scale=0.32)


def moon(ctx, cx, cy, s, color):
    ctx.arc(cx, cy, s * 0.32, 0, 2 * math.pi)
    _fill(ctx, color)
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.arc(cx + s * 0.16, cy - s * 0.12, s * 0.28, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)


def note(ctx, cx, cy, s, color):
    ctx.save()
    ctx.translate(cx - s * 0.14, cy + s * 0.22)
    ctx.scale(1.3, 1.0)
    ctx.arc(0, 0, s * 0.11, 0, 2 * math.pi)
    ctx.restore()
    _fill(ctx, color)
    ctx.move_to(cx, cy + s * 0.2)
    ctx.line_to(cx, cy - s * 0.34)
    ctx.line_to(cx + s * 0.24, cy - s * 0.22)
    _stroke(ctx, color, s * 0.08)


def magnifier(ctx, cx, cy, s, color):
    ctx.arc(cx - s * 0.06, cy - s * 0.06, s * 0.22, 0, 2 * math.pi)
    _stroke(ctx, color, s * 0.08)
    ctx.move_to(cx + s * 0.1, cy + s * 0.1)
    ctx.line_to(cx + s * 0.3, cy + s * 0.3)
    _stroke(ctx, color, s * 0.1)


def keyboard(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - s * 0.38, cy - s * 0.24, s * 0.76, s * 0.48, s * 0.06)
    _stroke(ctx, color, s * 0.06)
    for row in (-0.1, 0.04):
        for col in (-0.24, -0.08, 0.08, 0.24):
            ctx.rectangle(cx + col * s - s * 0.04, cy + row * s - s * 0.03, s * 0.08, s * 0.06)
    ctx.rectangle(cx - s * 0.18, cy + s * 0.13, s * 0.36, s * 0.05)
    _fill(ctx, color)


def smile(ctx, cx, cy, s, color):
    circle_outline(ctx, cx, cy, s, color, 0.34, 0.07)
    for dx in (-0.12, 0.12):
        ctx.arc(cx + dx * s, cy - s * 0.08, s * 0.045, 0, 2 * math.pi)
        _fill(ctx, color)
    ctx.arc(cx, cy + s * 0.02, s * 0.17, 0.15 * math.pi, 0.85 * math.pi)
    _stroke(ctx, color, s * 0.07)


def picture(ctx, cx, cy, s, color):
    rounded_rect(ctx, cx - s * 0.36, cy - s * 0.28, s * 0.72, s * 0.56, s * 0.06)
    _stroke(ctx, color, s * 0.07)
    ctx.move_to(cx - s * 0.3, cy + s * 0.22)
    ctx.line_to(cx - s * 0.08, cy - s * 0.04)
    ctx.line_to(cx + s * 0.06, cy + s * 0.1)
    ctx.line_to(cx + s * 0.16, cy)
    ctx.line_to(cx + s * 0.3, cy + s * 0.22)
    ctx.close_path()
    _fill(ctx, color)
    ctx.arc(cx + s * 0.16, cy - s * 0.14, s * 0.06, 0, 2 * math.pi)
    _fill(ctx, color)


def lines(ctx, cx, cy, s, color):
    for i, w in enumerate((0.6, 0.44, 0.28)):
        y = cy - s * 0.2 + i * s * 0.2
        ctx.move_to(cx - s * 0.3, y)
        ctx.line_to(cx - s * 0.3 + w * s, y)
    _stroke(ctx, color, s * 0.08)


def bars(ctx, cx, cy, s, color):
    for dx, h in ((-0.2, 0.36), (0, 0.6), (0.2, 0.46)):
        ctx.rectangle(cx + dx * s - s * 0.06, cy + s * 0.3 - h * s, s * 0.12, h * s)
    _fill(ctx, color)


def scissors(ctx, cx, cy, s, color):
    for dx in (-0.16, 0.16):
        ctx.arc(cx + dx * s, cy + s * 0.22, s * 0.1, 0, 2 * math.pi)
        _stroke(ctx, color, s * 0.07)
    ctx.move_to(cx - s * 0.1, cy + s * 0.14)
    ctx.line_to(cx + s * 0.16, cy - s * 0.36)
    ctx.move_to(cx + s * 0.1, cy + s * 0.14)
    ctx.line_to(cx - s * 0.16, cy - s * 0.36)
    _stroke(ctx, color, s * 0.07)


def star(ctx, cx, cy, s, color):
    r1, r2 = s * 0.4, s * 0.17
    for i in range(10):
        r = r1 if i % 2 == 0 else r2
        a = -math.pi / 2 + i * math.pi / 5
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()
    _fill(ctx, color)


def share(ctx, cx, cy, s, color):
    ctx.move_to(cx - s * 0.14, cy - s * 0.1)
    ctx.line_to(cx - s * 0.3, cy - s * 0.1)
    ctx.line_to(cx - s * 0.3, cy + s * 0.34)
    ctx.line_to(cx + s * 0.3, cy + s * 0.34)
    ctx.line_to(cx + s * 0.3, cy - s * 0.1)
    ctx.line_to(cx + s * 0.14, cy - s * 0.1)
    ctx.move_to(cx, cy + s * 0.12)
    ctx.line_to(cx, cy - s * 0.36)
    ctx.move_to(cx - s * 0.14, cy - s * 0.22)
    ctx.line_to(cx, cy - s * 0.36)
    ctx.line_to(cx + s * 0.14, cy - s * 0.22)
    _stroke(ctx, color, s * 0.07)


def exclamation(ctx, cx, cy, s, color):
    ctx.move_to(cx, cy - s * 0.26)
    ctx.line_to(cx, cy + s * 0.06)
    _stroke(ctx, color, s * 0.12)
    ctx.arc(cx, cy + s * 0.24, s * 0.06, 0, 2 * math.pi)
    _fill(ctx, color)


GLYPHS = {
    "back": lambda c, x, y, s, col: chevron(c, x, y, s, col, "left"),
    "arrow": lambda c, x, y, s, col: chevron(c, x, y, s, col, "right"),
    "down": lambda c, x, y, s, col: chevron(c, x, y, s, col, "down"),
    "plus": plus, "cross": cross, "tick": tick, "dots": dots, "gear": gear,
    "download": download, "play": play, "pause": pause, "waiting": waiting,
    "heart": heart, "heart_fill": heart_fill, "bubble": bubble, "gift": gift,
    "mobile": mobile, "mic": mic, "trash": trash, "flag": flag, "block": block,
    "link": link, "person": person, "person_plus": person_plus, "flame": flame,
    "pin": pin, "location": location, "repeat": repeat,
    "repeat_one": lambda c, x, y, s, col: repeat(c, x, y, s, col, True),
    "moon": moon, "note": note, "magnifier": magnifier, "keyboard": keyboard,
    "smile": smile, "picture": picture, "lines": lines, "bars": bars,
    "scissors": scissors, "star": star, "share": share, "exclamation": exclamation,
    "text": lambda c, x, y, s, col: letter(c, x, y, s, col, "T"),
    "at": lambda c, x, y, s, col: letter(c, x, y, s, col, "@"),
}
