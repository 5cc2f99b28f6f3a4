#!/usr/bin/python3
"""Writes the theme of the client: resources/RUXITheme.plist (the settings of
every UI type the program names) and the PNG images it uses, each at 1x and 2x,
drawn here with cairo in one style around the brand red (218, 55, 42).

    /usr/bin/python3 tools/theme/make_theme.py [resources-folder]

Needs python3-cairo (scripts/setup installs it). The output is committed;
run this again after changing the theme.
"""
import math
import os
import plistlib
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402
from glyphs import rounded_rect  # noqa: E402

# ---- Colours -------------------------------------------------------------------------
RED = (218, 55, 42)
RED_DARK = (166, 3, 0)
BLACK = (53, 40, 40)
BROWN = (35, 28, 28)
DARK_GRAY = (161, 153, 146)
LIGHT_GRAY = (206, 202, 198)
MID_GRAY = (140, 133, 126)
LINE_GRAY = (231, 231, 231)
GROUP_BG = (243, 241, 239)
WHITE = (255, 255, 255)
GREEN = (162, 216, 91)
PM_GREEN = (162, 232, 93)
YELLOW = (255, 199, 20)
BLUE = (20, 191, 255)
NIGHT = (40, 38, 42)
COLOR_NAMES = {
    RED: "red", RED_DARK: "reddark", BLACK: "black", BROWN: "brown", DARK_GRAY: "darkgray",
    LIGHT_GRAY: "lightgray", MID_GRAY: "midgray", LINE_GRAY: "line", GROUP_BG: "group", WHITE: "white",
    GREEN: "green", PM_GREEN: "pmgreen", YELLOW: "yellow", BLUE: "blue", NIGHT: "night",
}


def cname(color):
    base = COLOR_NAMES.get(tuple(color[:3]), "%02x%02x%02x" % tuple(color[:3]))
    if len(color) > 3 and color[3] < 1:
        base += "a%d" % int(round(color[3] * 100))
    return base


# ---- Images ------------------------------------------------------------------------------
IMAGES = {}  # name -> (width, height, draw(ctx, w, h))


def image(name, w, h, draw):
    IMAGES.setdefault(name, (w, h, draw))
    return name


def write_images(folder):
    for name, (w, h, draw) in sorted(IMAGES.items()):
        for scale in (1, 2):
            surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w * scale), int(h * scale))
            ctx = cairo.Context(surf)
            ctx.scale(scale, scale)
            draw(ctx, w, h)
            suffix = "" if scale == 1 else "@2x"
            surf.write_to_png(os.path.join(folder, "%s%s.png" % (name, suffix)))


def icon(glyph, color, size=22, disc=None, ring=None):
    """A square icon: the glyph, optionally on a disc or in a ring."""
    name = "th_%s_%s_%d" % (glyph, cname(color), size)
    if disc:
        name += "_on_" + cname(disc)
    if ring:
        name += "_ring_" + cname(ring)

    def draw(ctx, w, h):
        if disc:
            glyphs.disc(ctx, w / 2, h / 2, w, disc, 0.5)
        if ring:
            glyphs.circle_outline(ctx, w / 2, h / 2, w, ring, 0.46, 0.06)
        s = w * (0.62 if (disc or ring) else 1.0)
        glyphs.GLYPHS[glyph](ctx, w / 2, h / 2, s, color)

    return image(name, size, size, draw)


def round_bg(fill, radius=4, outline=None, name=None):
    """A stretchable rounded rectangle (caps at its middle)."""
    size = radius * 2 + 2
    name = name or "th_bg_%s_r%d%s" % (cname(fill) if fill else "none", radius, "_o" + cname(outline) if outline else "")

    def draw(ctx, w, h):
        rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, radius)
        if fill:
            glyphs._rgba(ctx, fill)
            ctx.fill_preserve()
        if outline:
            glyphs._rgba(ctx, outline)
            ctx.set_line_width(1)
            ctx.stroke()
        ctx.new_path()

    image(name, size, size, draw)
    return {"ImageName": name, "LeftCapWidth": radius + 1, "TopCapHeight": radius + 1}


def dot(color, d=8):
    name = "th_dot_%s_%d" % (cname(color), d)
    image(name, d, d, lambda ctx, w, h: glyphs.disc(ctx, w / 2, h / 2, w, color, 0.5))
    return name


def line(color, w, h):
    name = "th_line_%s_%dx%d" % (cname(color), w, h)

    def draw(ctx, ww, hh):
        glyphs._rgba(ctx, color)
        ctx.rectangle(0, 0, ww, hh)
        ctx.fill()

    image(name, w, h, draw)
    return name


def tile(color, ch, size=50):
    """A share target: a rounded square of the colour with a white character."""
    name = "th_tile_%s_%x" % (cname(color), ord(ch[0]))

    def draw(ctx, w, h):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, w * 0.24)
        glyphs._rgba(ctx, color)
        ctx.fill()
        glyphs.text(ctx, w / 2, h / 2, w, WHITE, ch, scale=0.5)

    return image(name, size, size, draw)


def glyph_tile(color, glyph, size=50):
    name = "th_tile_%s_%s" % (cname(color), glyph)

    def draw(ctx, w, h):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, w * 0.24)
        glyphs._rgba(ctx, color)
        ctx.fill()
        glyphs.GLYPHS[glyph](ctx, w / 2, h / 2, w * 0.6, WHITE)

    return image(name, size, size, draw)


def avatar_mask(size, ring=None, ring_width=2):
    """White outside a circle (laid over a square avatar on white); with a ring,
    the ring alone and nothing outside it: a ringed avatar is cut round itself
    and may sit on a photo, which shows in the corners."""
    name = "th_avatarmask_%d%s" % (size, "_" + cname(ring) if ring else "")

    def draw(ctx, w, h):
        if not ring:
            ctx.rectangle(0, 0, w, h)
            ctx.arc(w / 2, h / 2, w / 2, 0, 2 * math.pi)
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
            glyphs._rgba(ctx, WHITE)
            ctx.fill()
        if ring:
            ctx.arc(w / 2, h / 2, w / 2 - ring_width / 2.0, 0, 2 * math.pi)
            glyphs._rgba(ctx, ring)
            ctx.set_line_width(ring_width)
            ctx.stroke()

    return image(name, size, size, draw)


def verified(size):
    name = "th_verified_%d" % size

    def draw(ctx, w, h):
        glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.5)
        glyphs.disc(ctx, w / 2, h / 2, w, RED, 0.42)
        glyphs.text(ctx, w / 2, h / 2, w, WHITE, "V", scale=0.6)

    return image(name, size, size, draw)


def medal(size):
    name = "th_medal_%d" % size

    def draw(ctx, w, h):
        glyphs.disc(ctx, w / 2, h / 2, w, YELLOW, 0.5)
        glyphs.disc(ctx, w / 2, h / 2, w, RED, 0.4)
        glyphs.star(ctx, w / 2, h / 2, w * 0.7, WHITE)

    return image(name, size, size, draw)


def shadow(w, h, upward=False, alpha=0.45):
    name = "th_shadow_%dx%d_%s" % (w, h, "up" if upward else "down")

    def draw(ctx, ww, hh):
        g = cairo.LinearGradient(0, 0, 0, hh)
        a0, a1 = (alpha, 0.0) if not upward else (0.0, alpha)
        g.add_color_stop_rgba(0, 0, 0, 0, a0)
        g.add_color_stop_rgba(1, 0, 0, 0, a1)
        ctx.rectangle(0, 0, ww, hh)
        ctx.set_source(g)
        ctx.fill()

    image(name, w, h, draw)
    return name


def chat_bubble(fill, left, outline=None):
    """A message bubble with its tail at the top left or right, stretchable."""
    name = "th_bubble_%s_%s" % ("left" if left else "right", cname(fill))
    w, h = 40, 36

    def draw(ctx, ww, hh):
        x0 = 7 if left else 1
        rounded_rect(ctx, x0 + 0.5, 0.5, ww - 8 - 1, hh - 1, 8)
        tip = 0.5 if left else ww - 0.5
        base = x0 + 0.5 if left else ww - 7.5
        ctx.move_to(base, 10)
        ctx.line_to(tip, 12)
        ctx.line_to(base, 18)
        ctx.close_path()
        glyphs._rgba(ctx, fill)
        ctx.fill()
        if outline:
            rounded_rect(ctx, x0 + 0.5, 0.5, ww - 8 - 1, hh - 1, 8)
            glyphs._rgba(ctx, outline)
            ctx.set_line_width(1)
            ctx.stroke()

    image(name, w, h, draw)
    return {"ImageName": name, "LeftCapWidth": 20, "TopCapHeight": 22}


def progress_state(fraction):
    name = "th_offline_state_%d" % int(fraction * 100)

    def draw(ctx, w, h):
        glyphs.circle_outline(ctx, w / 2, h / 2, w, RED, 0.4, 0.1)
        if fraction > 0:
            ctx.move_to(w / 2, h / 2)
            ctx.arc(w / 2, h / 2, w * 0.4, -math.pi / 2, -math.pi / 2 + 2 * math.pi * fraction)
            ctx.close_path()
            glyphs._rgba(ctx, RED)
            ctx.fill()

    return image(name, 10, 10, draw)


# ---- Setting values --------------------------------------------------------------------------
def sel(name):
    return {"Selector": name}


def rgba(color, a=1.0):
    return {"R": color[0], "G": color[1], "B": color[2], "A": a}


def font(size, bold=False):
    return {"Size": size, "Bold": bold}


def img(name):
    return {"ImageName": name}


CLEAR = sel("clearColor")
THEME = {}


def put(path, settings):
    node = THEME
    parts = [p for p in path.split("|") if p]
    for p in parts[:-1]:
        node = node.setdefault(p, {})
    leaf = node.setdefault(parts[-1], {})
    leaf.update(settings)


# ---- Base types (the "Super" roots) --------------------------------------------------------------
put("|Root|Base|Label", {
    "BackgroundColor": CLEAR, "NormalTextColor": sel("ruxiBlackColor"),
    "HighlightedTextColor": sel("ruxiBlackColor"), "TextShadowColor": CLEAR,
    "TextShadowOffset": {"Width": 0, "Height": 0}, "TextFont": font(14), "TextAlignment": "Left",
})
put("|Root|Base|GrayLabel", {"Super": "|Root|Base|Label", "NormalTextColor": sel("ruxiDarkGrayColor"),
                             "HighlightedTextColor": sel("ruxiDarkGrayColor"), "TextFont": font(13)})
put("|Root|Base|SmallGrayLabel", {"Super": "|Root|Base|GrayLabel", "TextFont": font(11)})
put("|Root|Base|TitleLabel", {"Super": "|Root|Base|Label", "TextFont": font(15, True)})
put("|Root|Base|WhiteLabel", {"Super": "|Root|Base|Label", "NormalTextColor": sel("whiteColor"),
                              "HighlightedTextColor": sel("whiteColor"),
                              "TextShadowColor": rgba((0, 0, 0), 0.4),
                              "TextShadowOffset": {"Width": 0, "Height": 1}})
put("|Root|Base|Button", {
    "BackgroundColor": CLEAR, "NormalTextColor": sel("ruxiBlackColor"),
    "HighlightedTextColor": sel("ruxiRedColor"), "DisabledTextColor": sel("ruxiLightGrayColor"),
    "SelectedTextColor": sel("ruxiRedColor"), "TextShadowColor": CLEAR, "DisabledTextShadowColor": CLEAR,
    "TextFont": font(14),
})
put("|Root|Base|WhiteButton", {"Super": "|Root|Base|Button", "NormalTextColor": sel("whiteColor"),
                               "HighlightedTextColor": rgba(WHITE, 0.6), "SelectedTextColor": sel("whiteColor")})
put("|Root|Base|RedButton", {
    "Super": "|Root|Base|Button", "NormalTextColor": sel("whiteColor"), "HighlightedTextColor": sel("whiteColor"),
    "DisabledTextColor": rgba(WHITE, 0.8), "SelectedTextColor": sel("whiteColor"), "TextFont": font(15, True),
    "BgNormalImage": round_bg(RED, 4), "BgHighlightedImage": round_bg(RED_DARK, 4),
    "BgDisabledImage": round_bg(LIGHT_GRAY, 4),
})
put("|Root|Base|LightButton", {
    "Super": "|Root|Base|Button", "NormalTextColor": sel("ruxiRedColor"), "HighlightedTextColor": sel("whiteColor"),
    "TextFont": font(15), "BgNormalImage": round_bg(WHITE, 4, RED), "BgHighlightedImage": round_bg(RED, 4),
})
put("|Root|Base|ImageView", {"BackgroundColor": CLEAR, "ContentMode": "Center"})


def label(path, size=14, color="ruxiBlackColor", bold=False, align=None, lines=None, base="|Root|Base|Label",
          highlighted=None, **extra):
    s = {"Super": base, "TextFont": font(size, bold)}
    if color:
        s["NormalTextColor"] = sel(color) if isinstance(color, str) else rgba(color)
        s["HighlightedTextColor"] = s["NormalTextColor"]
    if highlighted:
        s["HighlightedTextColor"] = sel(highlighted)
    if align:
        s["TextAlignment"] = align
    if lines is not None:
        s["TextLineNumber"] = lines
    s.update(extra)
    put(path, s)


def gray(path, size=13, **kw):
    label(path, size, "ruxiDarkGrayColor", base="|Root|Base|GrayLabel", **kw)


def white(path, size=14, **kw):
    label(path, size, "whiteColor", base="|Root|Base|WhiteLabel", **kw)


def button(path, base="|Root|Base|Button", normal=None, highlighted=None, selected=None, disabled=None,
           bg=None, bg_highlighted=None, bg_selected=None, bg_disabled=None, size=None, bold=False,
           color=None, **extra):
    s = {"Super": base}
    for key, value in (("NormalImage", normal), ("HighlightedImage", highlighted), ("SelectedImage", selected),
                       ("DisabledImage", disabled), ("BgNormalImage", bg), ("BgHighlightedImage", bg_highlighted),
                       ("BgSelectedImage", bg_selected), ("BgDisabledImage", bg_disabled)):
        if value:
            s[key] = img(value) if isinstance(value, str) else value
    if size:
        s["TextFont"] = font(size, bold)
    if color:
        s["NormalTextColor"] = sel(color)
    s.update(extra)
    put(path, s)


def icon_button(path, glyph, color=BLACK, size=22, pressed=RED, **kw):
    button(path, normal=icon(glyph, color, size), highlighted=icon(glyph, pressed, size), **kw)


def image_view(path, name, mode="Center", **extra):
    s = {"Super": "|Root|Base|ImageView", "NormalImage": img(name) if isinstance(name, str) else name,
         "ContentMode": mode}
    s.update(extra)
    put(path, s)


def plain_view(path, image_dict):
    put(path, {"NormalImage": image_dict})


# ---- Badges and basics ------------------------------------------------------------------------------
image_view("|Badge|LargeImageView", medal(44), SizeToFit=True)
image_view("|Badge|MiddleImageView", medal(30), SizeToFit=True)
image_view("|Badge|SmallImageView", medal(18), SizeToFit=True)
gray("|Basic|Label_MiddleGray14", 14)
label("|HJIntro|TipLabel", 15, "whiteColor", align="Center", lines=0)
icon_button("|HJNavigationBar|BackButton", "back")
button("|HJNavigationBar|Button", size=15, color="ruxiBlackColor")
button("|HJNavigationBar|TitleButton", size=17, bold=True, color="ruxiBlackColor",
       HighlightedTextColor=sel("ruxiDarkGrayColor"))
label("|HJTable|DefaultLabel", 15)
gray("|HJTable|GroupLabel", 13)

# ---- Albums, avatars, borders ---------------------------------------------------------------------------
gray("|Root|Album|AuthorLabel", 12)
button("|Root|Album|CreateAlbumButton", normal=icon("plus", RED, 22), size=15, color="ruxiRedColor",
       ImageEdgeInsets={"Top": 0, "Left": -6, "Bottom": 0, "Right": 0})
image_view("|Root|Album|MaskFlagImageView", icon("note", WHITE, 22, disc=(0, 0, 0, 0.4)))
label("|Root|Album|TitleLabel", 15, bold=True, lines=2)
for kind, size, ring in (("AvatarMaskBorderlessMiniImageView", 24, None), ("AvatarMaskLargeImageView", 80, None),
                         ("AvatarMaskLargeRingImageView", 80, RED), ("AvatarMaskMidImageView", 50, None),
                         ("AvatarMaskMiniImageView", 30, None), ("AvatarMaskSmallImageView", 40, None),
                         ("AvatarMaskSmallRingImageView", 40, RED)):
    image_view("|Root|Avatar|" + kind, avatar_mask(size, ring), "ScaleToFill")
image_view("|Root|Avatar|AvatarSVerifiedMarkerImageView", verified(12))
image_view("|Root|Avatar|AvatarVerifiedMarkerImageViewMiddle", verified(18))
image_view("|Root|Avatar|AvatarVerifiedMarkerImageViewSmall", verified(14))
image_view("|Root|Border|GrayBorderImageView", round_bg(None, 3, LINE_GRAY), "ScaleToFill")
image_view("|Root|Border|SeperatorBorderImageView", line(LINE_GRAY, 1, 1), "ScaleToFill")

# ---- Common buttons ------------------------------------------------------------------------------------
button("|Root|Button|BlackButton", base="|Root|Base|RedButton", bg=round_bg(BROWN, 4),
       bg_highlighted=round_bg(BLACK, 4))
button("|Root|Button|DefaultLightButton", base="|Root|Base|LightButton")
button("|Root|Button|DefaultRedButton", base="|Root|Base|RedButton")

# ---- Channels ----------------------------------------------------------------------------------------------
gray("|Root|Channel|DetailLabel", 12, lines=2)
image_view("|Root|Channel|NameBgImageView", round_bg((0, 0, 0, 0.35), 3), "ScaleToFill")
white("|Root|Channel|NameLabel", 15, bold=True, align="Center")
label("|Root|Channel|RecommendUnreadCountLabel", 11, "whiteColor", align="Center",
      BackgroundColor=sel("ruxiRedColor"))

# ---- Comments ----------------------------------------------------------------------------------------------
icon_button("|Root|Comment|AtCloseButton", "cross", DARK_GRAY, 18)
label("|Root|Comment|AtLabel", 13, "ruxiRedColor")
gray("|Root|Comment|AtPersonsLabel", 12, lines=1)
label("|Root|Comment|CommentLabel", 14, lines=0)
button("|Root|Comment|ComplaintButton", normal=icon("flag", DARK_GRAY, 18), size=12, color="ruxiDarkGrayColor")
button("|Root|Comment|DeleteButton", normal=icon("trash", DARK_GRAY, 18), size=12, color="ruxiDarkGrayColor")
button("|Root|Comment|PlayButtonE", normal=icon("play", WHITE, 24, disc=RED),
       highlighted=icon("play", WHITE, 24, disc=RED_DARK), selected=icon("pause", WHITE, 24, disc=RED),
       size=12, color="whiteColor")
# A voice comment's button by length class (level 0: under 30 s, 1: under 60 s,
# 2: up to 90 s): a red pill with the duration in white at its left.
for _level in range(3):
    button("|Root|Comment|PlayButtonE%d" % _level, bg=round_bg(RED, 14), bg_highlighted=round_bg(RED_DARK, 14),
           bg_selected=round_bg(RED, 14), size=12, color="whiteColor",
           TitleEdgeInsets={"Top": 0, "Left": 12, "Bottom": 0, "Right": 0})
button("|Root|Comment|ReplyButton", normal=icon("bubble", DARK_GRAY, 18), size=12, color="ruxiDarkGrayColor")
button("|Root|Comment|ReplyButtonD", normal=icon("bubble", LIGHT_GRAY, 18), size=12, color="ruxiLightGrayColor")
gray("|Root|Comment|ReplyLabel", 12)
button("|Root|Comment|ReplyMyselfButton", normal=icon("bubble", RED, 18), size=12, color="ruxiRedColor")

# ---- Common views ---------------------------------------------------------------------------------------------
badge_bg = round_bg(RED, 8)
button("|Root|CommonView|BadgeButton", base="|Root|Base|WhiteButton", bg=badge_bg, size=11, bold=True)
button("|Root|CommonView|BadgeButtonDot", bg=img(dot(RED, 8)))
button("|Root|CommonView|BadgeButtonFlatDot", bg=img(dot(RED, 6)))
button("|Root|CommonView|BadgeButtonHeart", normal=icon("heart_fill", RED, 12))
button("|Root|CommonView|BadgeButtonMiddle", base="|Root|Base|WhiteButton", bg=round_bg(RED, 9), size=12,
       bold=True)
button("|Root|CommonView|BadgeButtonMusic", normal=icon("note", WHITE, 14, disc=RED))
button("|Root|CommonView|BadgeButtonWhiteDot", bg=img(dot(WHITE, 8)))
button("|Root|CommonView|BadgeSimpleNumberButton", color="ruxiRedColor", size=11, bold=True,
       HighlightedTextColor=sel("ruxiRedColor"))
button("|Root|CommonView|BadgeSimpleWhiterNumberButton", color="whiteColor", size=11, bold=True,
       HighlightedTextColor=sel("whiteColor"))
button("|Root|CommonView|DarkButton", base="|Root|Base|WhiteButton", bg=round_bg((0, 0, 0, 0.55), 4),
       bg_highlighted=round_bg((0, 0, 0, 0.75), 4), size=13)
button("|Root|CommonView|DetailGrayButton", size=12, color="ruxiDarkGrayColor", bg=round_bg(GROUP_BG, 3))
gray("|Root|CommonView|LightGreyTitleLabel", 13, align="Center")
icon_button("|Root|CommonView|MoreButton", "dots", DARK_GRAY)
image_view("|Root|CommonView|PinnedIconImageView", icon("pin", RED, 14))
button("|Root|CommonView|RedRound3xButton", base="|Root|Base|RedButton", bg=round_bg(RED, 3),
       bg_highlighted=round_bg(RED_DARK, 3), size=13)
gray("|Root|CommonView|RefreshLabel", 12, align="Center")
plain_view("|Root|CommonView|SearchFrameDarkImage", round_bg((0, 0, 0, 0.35), 5))
plain_view("|Root|CommonView|SearchFrameGrayImage", round_bg(GROUP_BG, 5))
plain_view("|Root|CommonView|SearchFrameLightImage", round_bg(WHITE, 5, LINE_GRAY))
image_view("|Root|CommonView|SinglePixelDarkSeparatorDot", line((0, 0, 0, 0.15), 1, 1), "ScaleToFill")
button("|Root|CommonView|WhiteRound3xButton", base="|Root|Base|LightButton", bg=round_bg(WHITE, 3, LINE_GRAY),
       bg_highlighted=round_bg(GROUP_BG, 3, LINE_GRAY), size=13, HighlightedTextColor=sel("ruxiRedColor"))

# ---- Custom keyboard ----------------------------------------------------------------------------------------------
image_view("|Root|CustomKeyboard|DeleteImageView", icon("cross", DARK_GRAY, 24, ring=DARK_GRAY))
icon_button("|Root|CustomKeyboard|EmojiIconButton", "smile", DARK_GRAY, 26)
image_view("|Root|CustomKeyboard|GrayLineImageView", line(LINE_GRAY, 1, 1), "ScaleToFill")
icon_button("|Root|CustomKeyboard|ImageIconButton", "picture", DARK_GRAY, 26)
icon_button("|Root|CustomKeyboard|KeyboardIconButton", "keyboard", DARK_GRAY, 26)
button("|Root|CustomKeyboard|SendButton", base="|Root|Base|RedButton", size=14)
button("|Root|CustomKeyboard|SendButtonDisable", base="|Root|Base|RedButton", bg=round_bg(LIGHT_GRAY, 4),
       bg_highlighted=round_bg(LIGHT_GRAY, 4), size=14)
label("|Root|CustomKeyboard|TextLabel", 28, align="Center")
# Lies over the compose bar's text box, which draws its own rounded frame: clear.
image_view("|Root|CustomKeyboard|TextViewBGImageView", line((255, 255, 255, 0), 1, 1), "ScaleToFill")

# ---- Discovery, music ----------------------------------------------------------------------------------------------
gray("|Root|Discovery|HeaderCountLabel", 12)
icon_button("|Root|Discovery|HeaderDustbinButton", "trash", DARK_GRAY, 20)
gray("|Root|EditMusic|SingerTitleLabel", 12)

# ---- Post detail ----------------------------------------------------------------------------------------------------
for prefix, size in (("FeedDetailLarge", 64), ("FeedDetail", 40)):
    for state, glyph in (("PauseButton", "pause"), ("PlayButton", "play"), ("WaittingButton", "waiting")):
        button("|Root|FeedDetail|" + prefix + state, normal=icon(glyph, WHITE, size, disc=(0, 0, 0, 0.45)),
               highlighted=icon(glyph, WHITE, size, disc=RED))
for name, glyph in (("ToolBarAudioButton", "mic"), ("ToolBarGiftButton", "gift"), ("ToolBarPhoneButton", "mobile"),
                    ("ToolBarTextButton", "text")):
    button("|Root|FeedDetail|" + name, normal=icon(glyph, DARK_GRAY, 22), highlighted=icon(glyph, RED, 22),
           size=12, color="ruxiDarkGrayColor")

# ---- Feeds --------------------------------------------------------------------------------------------------------------
button("|Root|Feeds|ActivityMaskButton", base="|Root|Base|WhiteButton", bg=img(shadow(10, 40, upward=True)),
       size=13)
button("|Root|Feeds|ActivityPlainButton", size=13, color="ruxiBlackColor")
label("|Root|Feeds|AuthorNameLabel", 14, bold=True)
put("|Root|Feeds|DateLabel", {"Super": "|Root|Base|SmallGrayLabel", "TextAlignment": "Right"})
button("|Root|Feeds|FeedCardButton", bg=round_bg(WHITE, 4, LINE_GRAY), bg_highlighted=round_bg(GROUP_BG, 4, LINE_GRAY))
for state, glyph in (("FeedPauseButton", "pause"), ("FeedPlayButton", "play"), ("FeedWaittingButton", "waiting")):
    button("|Root|Feeds|" + state, normal=icon(glyph, WHITE, 44, disc=(0, 0, 0, 0.45)),
           highlighted=icon(glyph, WHITE, 44, disc=RED))
label("|Root|Feeds|HalfCaptionLabel", 12, lines=2)
button("|Root|Feeds|HalfCommentWhiteButton", base="|Root|Base|WhiteButton", normal=icon("bubble", WHITE, 18), size=11)
button("|Root|Feeds|HalfFollowerButton", normal=icon("person_plus", RED, 18), selected=icon("tick", DARK_GRAY, 18),
       size=11, color="ruxiRedColor")
button("|Root|Feeds|HalfFollowerWhiteButton", base="|Root|Base|WhiteButton", normal=icon("person_plus", WHITE, 18),
       selected=icon("tick", WHITE, 18), size=11)
button("|Root|Feeds|HalfLikeWhiteButton", base="|Root|Base|WhiteButton", normal=icon("heart", WHITE, 18),
       selected=icon("heart_fill", RED, 18), size=11)
button("|Root|Feeds|HalfPlainButton", size=11, color="ruxiDarkGrayColor")
button("|Root|Feeds|HalfPlayButton", normal=icon("play", DARK_GRAY, 14), size=11, color="ruxiDarkGrayColor")
button("|Root|Feeds|HalfPlayWhiteButton", base="|Root|Base|WhiteButton", normal=icon("play", WHITE, 14), size=11)
for state, glyph in (("HalfPostPauseButton", "pause"), ("HalfPostPlayButton", "play"),
                     ("HalfPostWaittingButton", "waiting")):
    button("|Root|Feeds|" + state, normal=icon(glyph, WHITE, 32, disc=(0, 0, 0, 0.45)),
           highlighted=icon(glyph, WHITE, 32, disc=RED))
button("|Root|Feeds|HalfRUXIWhiteButton", base="|Root|Base|WhiteButton", normal=icon("bars", WHITE, 18), size=11)
gray("|Root|Feeds|HalfReferTagLabel", 11)
image_view("|Root|Feeds|HalfShadowImageView", shadow(10, 60, upward=True), "ScaleToFill")
button("|Root|Feeds|LikeGrayButton", normal=icon("heart", DARK_GRAY, 20), selected=icon("heart_fill", RED, 20),
       size=12, color="ruxiDarkGrayColor")
button("|Root|Feeds|LikeRedButton", normal=icon("heart_fill", RED, 20), highlighted=icon("heart_fill", RED_DARK, 20),
       size=12, color="ruxiRedColor")
button("|Root|Feeds|Operation|LikeButton", normal=icon("heart", BLACK, 22), highlighted=icon("heart", RED, 22),
       size=12, color="ruxiBlackColor")
button("|Root|Feeds|Operation|LikedButton", normal=icon("heart_fill", RED, 22),
       highlighted=icon("heart_fill", RED_DARK, 22), size=12, color="ruxiRedColor")
put("|Root|Feeds|PlayCountLabel", {"Super": "|Root|Base|SmallGrayLabel"})
label("|Root|Feeds|PlaycontrolAudioLengthLabel", 11, "whiteColor", bold=True, align="Center")
icon_button("|Root|Feeds|PlaycontrolRepeatButton", "repeat", BLACK)
icon_button("|Root|Feeds|PlaycontrolRepeatSingleButton", "repeat_one", RED)
icon_button("|Root|Feeds|PlaycontrolSleepButton", "moon", BLACK)
icon_button("|Root|Feeds|PlaycontrolSleepButtonH", "moon", RED, pressed=RED_DARK)
label("|Root|Feeds|PostFeedCaptionLabel", 14, lines=0)
label("|Root|Feeds|PostFeedCaptionShortLabel", 14, lines=3)
label("|Root|Feeds|ProgressBarTitle", 13)
gray("|Root|Feeds|SimplePostDetailLabel", 12, lines=0)
gray("|Root|Feeds|SimplePostDetailShortLabel", 12, lines=2)
label("|Root|Feeds|SimplePostTitleLabel", 15, bold=True, lines=1)

# The feed card's own pictures, named as the card asks for them.
def named_glyph(name, glyph, color, w, h, size=None, disc=None):
    def draw(ctx, ww, hh):
        if disc:
            glyphs.disc(ctx, ww / 2, hh / 2, min(ww, hh), disc, 0.5)
        glyphs.GLYPHS[glyph](ctx, ww / 2, hh / 2, size or min(ww, hh), color)

    return image(name, w, h, draw)


named_glyph("post_feed_more", "dots", DARK_GRAY, 22, 22)
named_glyph("post_feed_album", "plus", DARK_GRAY, 22, 22)
named_glyph("post_feed_comment", "bubble", DARK_GRAY, 22, 22)
named_glyph("post_feed_share", "share", DARK_GRAY, 22, 22)
named_glyph("feeddetail_like", "heart_fill", (255, 255, 255, 0.9), 33, 29, 30)
named_glyph("feeddetail_liked", "heart_fill", RED, 33, 29, 30)
named_glyph("alert_heart", "heart_fill", RED, 80, 80, 64)
# The subscription header's "送礼物" button.
named_glyph("gift_white_icon", "gift", WHITE, 18, 18)

# The publish success row's share buttons: a conversation and moments, white on green discs.
named_glyph("publish_share_weixin_friend", "bubble", WHITE, 33, 33, 17, disc=(46, 184, 74))
named_glyph("publish_share_weixin_timeline", "share", WHITE, 33, 33, 17, disc=(46, 184, 74))

# The post screen's pictures: the icons over the post's picture (white, pressed
# white, red and pressed red), the channel button's frame, the like buttons and
# hearts, the likers' round mask, the comment bar and the voice comment's
# play triangle.
for _name, _glyph in (("feeddetail_more", "dots"), ("feeddetail_album", "plus"), ("feeddetail_share", "share")):
    named_glyph(_name, _glyph, WHITE, 26, 26)
    named_glyph(_name + "_h", _glyph, (255, 255, 255, 0.5), 26, 26)
    named_glyph(_name + "_red", _glyph, RED, 26, 26)
    named_glyph(_name + "_red_h", _glyph, RED_DARK, 26, 26)
round_bg(WHITE, 10, outline=LIGHT_GRAY, name="feeddetail_tag_bg")
# The post screen's header: the backdrop before the picture's blurred copy
# arrives (a dark grey-brown), the music-service button (a note on an orange
# disc) and the back arrows (white over the picture, pressed white, dark once
# the bar turns white).
image("feeddetail_effct_bg", 16, 16, lambda ctx, w, h: (glyphs._rgba(ctx, (62, 54, 52)), ctx.paint()))
named_glyph("feeddetail_xiami_button", "note", WHITE, 30, 30, 16, disc=(255, 120, 30))
named_glyph("navi_arrow_white_left", "back", WHITE, 22, 22)
named_glyph("navi_arrow_white_left_h", "back", (255, 255, 255, 0.5), 22, 22)
named_glyph("navi_arrow_left", "back", BLACK, 22, 22)
round_bg(WHITE, 14, outline=LIGHT_GRAY, name="feeddetail_like_btn")
round_bg((255, 236, 234), 14, outline=RED, name="feeddetail_liked_btn")
named_glyph("feeddetail_like_small", "heart", DARK_GRAY, 16, 16)
named_glyph("feeddetail_liked_small", "heart_fill", RED, 16, 16)
image("avatar_mask_small_round", 30, 30, lambda ctx, w, h: glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.5))


# The channel card's bottom strip (stretched across the row), the editor badge
# of a grid tile, the pinned corner and the album cover over a tile's photo.
def channel_card_shadow(ctx, w, h):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.0)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.6)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


image("timeline_channel_shadow", 3, 56, channel_card_shadow)
image("tag_hot_editor_bg", 35, 13,
      lambda ctx, w, h: (rounded_rect(ctx, 0, 0, w, h, 2), glyphs._fill(ctx, RED)))


def top_left_corner(ctx, w, h):
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(0, h)
    ctx.close_path()
    glyphs._fill(ctx, RED)
    glyphs.pin(ctx, w * 0.28, h * 0.28, w * 0.4, WHITE)


image("common_top_left_icon", 40, 40, top_left_corner)


def album_cover(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    glyphs._rgba(ctx, (0, 0, 0, 0.25))
    ctx.fill()
    glyphs.note(ctx, w / 2, h / 2, w * 0.3, WHITE)


image("discovery_album_cover", 100, 100, album_cover)


def channel_badge(ctx, w, h):
    # A red flag on the photo's top-right corner with the channel bars in white.
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, h)
    ctx.line_to(h * 0.35, h)
    ctx.close_path()
    glyphs._fill(ctx, RED)
    for i, frac in enumerate((0.45, 0.75, 0.6)):
        bar = h * frac * 0.7
        ctx.rectangle(w * 0.45 + i * 5, h * 0.82 - bar, 3, bar)
    glyphs._fill(ctx, WHITE)


image("discovery_tag_act_new", 43, 23, channel_badge)
image("toolbar_background", 10, 50,
      lambda ctx, w, h: (glyphs._rgba(ctx, GROUP_BG), ctx.paint(), ctx.rectangle(0, 0, w, 0.5),
                         glyphs._fill(ctx, LIGHT_GRAY)))
image("comment_audio_play_button", 8, 10,
      lambda ctx, w, h: (ctx.move_to(0, 0), ctx.line_to(w, h / 2), ctx.line_to(0, h), ctx.close_path(),
                         glyphs._fill(ctx, WHITE)))


def post_shadow_draw(ctx, ww, hh):
    g = cairo.LinearGradient(0, 0, 0, hh)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.0)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.45)
    ctx.rectangle(0, 0, ww, hh)
    ctx.set_source(g)
    ctx.fill()


image("post_shadow", 5, 74, post_shadow_draw)

# ---- Gifts, introduction -----------------------------------------------------------------------------------------
gray("|Root|Gift|GiftDescriptionLabel", 12, align="Center", lines=2)
button("|Root|Gift|ProfilePresentGiftButton", base="|Root|Base|RedButton", normal=icon("gift", WHITE, 18), size=14)
white("|Root|Introduction|Label", 16, align="Center", lines=0)
button("|Root|Introduction|RecommondCancelButton", base="|Root|Base|LightButton", size=15)
image_view("|Root|Introduction|RecommondIconImageView", icon("star", RED, 40))
label("|Root|Introduction|RecommondLabel", 15, align="Center", lines=0)
button("|Root|Introduction|RecommondOKButton", base="|Root|Base|RedButton", size=15)

# ---- Sign-in ----------------------------------------------------------------------------------------------------------
for name, color, ch in (("LoginQQButton", (18, 150, 219), "Q"),
                        ("LoginSinaButton", (230, 22, 45), "微"), ("LoginTencentButton", (0, 158, 224), "腾"),
                        ("LoginWechatButton", (26, 173, 25), "信")):
    button("|Root|Login|" + name, normal=tile(color, ch, 44), size=12, color="ruxiDarkGrayColor")
# The login home's text links ("注册账号", "忘记密码"): no picture of their own.
button("|Root|Login|LoginPhoneButton", size=14, color="ruxiBlackColor")
label("|Root|Login|RegisterUserInfoTitle", 16, bold=True, align="Center")
button("|Root|Login|SMSConfirmButton", base="|Root|Base|RedButton", size=14)

# ---- Messages -----------------------------------------------------------------------------------------------------------
gray("|Root|Message|AtPersonsLabel", 12)
label("|Root|Message|MessageLabel", 14, lines=0)

# ---- Navigation bar ------------------------------------------------------------------------------------------------------
navi_add = image("navi_addruxi_add", 16, 16, lambda ctx, w, h: glyphs.plus(ctx, w / 2, h / 2, w * 1.2, WHITE))
button("|Root|NavigationBar|AddRuXiButton", base="|Root|Base|RedButton", bg=round_bg(RED, 14),
       bg_highlighted=round_bg(RED_DARK, 14), size=14, bold=True,
       ImageEdgeInsets={"Top": 0, "Left": -4, "Bottom": 0, "Right": 4})
icon_button("|Root|NavigationBar|BackButton", "back", BLACK, 24)
button("|Root|NavigationBar|BarButton", size=15, color="ruxiBlackColor")
button("|Root|NavigationBar|BoldButton", size=15, bold=True, color="ruxiBlackColor")
icon_button("|Root|NavigationBar|CacheButton", "download", BLACK, 24)
button("|Root|NavigationBar|DoneButton", size=15, bold=True, color="ruxiRedColor",
       HighlightedTextColor=sel("ruxiRedColorHighlighted"))
button("|Root|NavigationBar|NextButton", normal=icon("arrow", RED, 14), size=15, bold=True, color="ruxiRedColor",
       HighlightedTextColor=sel("ruxiRedColorHighlighted"))
button("|Root|NavigationBar|NextButtonDisabled", normal=icon("arrow", LIGHT_GRAY, 14), size=15, bold=True,
       color="ruxiLightGrayColor", HighlightedTextColor=sel("ruxiLightGrayColor"))
button("|Root|NavigationBar|NowPlayingButton", normal=icon("bars", RED, 16), size=13, color="ruxiRedColor",
       HighlightedTextColor=sel("ruxiRedColorHighlighted"))
icon_button("|Root|NavigationBar|ProfileMoreButton", "dots", BLACK, 24)
icon_button("|Root|NavigationBar|ProfileSettingButton", "gear", BLACK, 24)
image_view("|Root|NavigationBar|ShadowImageView", shadow(10, 4, alpha=0.12), "ScaleToFill")
icon_button("|Root|NavigationBar|WhiteBackButton", "back", WHITE, 24, pressed=LIGHT_GRAY)

# ---- Nearby --------------------------------------------------------------------------------------------------------------
button("|Root|NearBy|ChatButton", base="|Root|Base|LightButton", normal=icon("bubble", RED, 16), size=12,
       HighlightedTextColor=sel("ruxiRedColor"))
image_view("|Root|NearBy|DistanceBGImageView", round_bg((0, 0, 0, 0.45), 3), "ScaleToFill")
white("|Root|NearBy|DistanceLabel", 11, align="Center")
for name, glyph, on in (("FeedNormalButton", "picture", False), ("FeedSelectedButton", "picture", True),
                        ("PersonNormalButton", "person", False), ("PersonSelectedButton", "person", True)):
    color = RED if on else DARK_GRAY
    button("|Root|NearBy|" + name, normal=icon(glyph, color, 20), size=13,
           color="ruxiRedColor" if on else "ruxiDarkGrayColor")
label("|Root|NearBy|NameLabel", 15, bold=True)
gray("|Root|NearBy|SignatureLabel", 12, lines=1)

# ---- Offline --------------------------------------------------------------------------------------------------------------
button("|Root|Offline|DownloadButton", normal=icon("download", RED, 22), selected=icon("tick", RED, 22))
gray("|Root|Offline|FeedFileDescriptionLabel", 11)
image_view("|Root|Offline|NeverPlayedState", progress_state(0))
button("|Root|Offline|PauseButton", normal=icon("pause", RED, 22, ring=RED), selected=icon("play", RED, 22, ring=RED))
image_view("|Root|Offline|PlayedHalfState", progress_state(0.5))

# ---- Operations -----------------------------------------------------------------------------------------------------------
icon_button("|Root|Operation|MoreButton", "dots", BLACK)
button("|Root|Operation|PlainButton", size=13, color="ruxiBlackColor", bg=round_bg(WHITE, 4, LINE_GRAY),
       bg_highlighted=round_bg(GROUP_BG, 4, LINE_GRAY))
button("|Root|Operation|PlayButton", base="|Root|Base|RedButton", normal=icon("play", WHITE, 14), size=13)
button("|Root|Operation|ProfilePlayButton", base="|Root|Base|RedButton", normal=icon("play", WHITE, 14), size=13,
       bg=round_bg(RED, 12), bg_highlighted=round_bg(RED_DARK, 12))
button("|Root|Operation|SortButton", normal=icon("lines", DARK_GRAY, 18), size=12, color="ruxiDarkGrayColor")

# ---- Private messages ---------------------------------------------------------------------------------------------------------
button("|Root|PM|FailButton", normal=icon("exclamation", WHITE, 20, disc=RED))
image_view("|Root|PM|LeftBubbleImageView", chat_bubble(WHITE, True, LINE_GRAY), "ScaleToFill")
image_view("|Root|PM|RightImageBubbleImageView", chat_bubble(WHITE, False, LINE_GRAY), "ScaleToFill")
image_view("|Root|PM|RightTextBubbleImageView", chat_bubble(PM_GREEN, False), "ScaleToFill")
label("|Root|PM|TextLabel", 15, lines=0)
gray("|Root|POI|PoiAddressLabel", 12)

# ---- People, profiles ----------------------------------------------------------------------------------------------------------
gray("|Root|Person|ClassesRecommendLabel", 12)
label("|Root|Person|NameLabel", 15, bold=True)
gray("|Root|Person|PersonsRankingSignatureLabelDoubleLine", 12, lines=2)
gray("|Root|Person|PersonsRankingSignatureLabelMultiLines", 12, lines=0)
gray("|Root|Person|PersonsRankingSignatureLabelTripleLines", 12, lines=3)
gray("|Root|Person|SignatureLabel", 12, lines=1)
gray("|Root|Person|Subtitle|SubtitleGrayLabel", 12)
label("|Root|Person|Subtitle|SubtitleLabel1", 12, "ruxiRedColor")
label("|Root|Person|Subtitle|TitleLabel", 15, bold=True)
gray("|Root|Person|TopRankingSignatureLabel", 12, lines=2)
label("|Root|Profile|Gift|UserAuthorNameLabel", 14, bold=True)
label("|Root|Profile|Gift|UserCostLabel", 12, "ruxiRedColor")
white("|Root|Profile|NameLabel", 18, bold=True, align="Center")
image_view("|Root|Profile|QQWeiboVerifiedImageView", tile((0, 158, 224), "腾", 16))
white("|Root|Profile|SignatureLabel", 13, align="Center", lines=2)
white("|Root|Profile|TotalPlayCountLabel", 12, align="Center")
image_view("|Root|Profile|WeiboVerifiedImageView", tile((230, 22, 45), "微", 16))

# ---- Publishing ------------------------------------------------------------------------------------------------------------------
white("|Root|Publish|FilterNameLabel", 11, align="Center")
button("|Root|Publish|MentionButton", normal=icon("at", DARK_GRAY, 22), highlighted=icon("at", RED, 22))
image_view("|Root|Publish|PlayImageView", icon("play", WHITE, 48, disc=(0, 0, 0, 0.45)))
for name, glyph, color in (("ToolbarBackButton", "back", WHITE), ("ToolbarCancelButton", "cross", WHITE),
                           ("ToolbarDoneButton", "tick", RED), ("ToolbarTrashButton", "trash", WHITE)):
    button("|Root|Publish|" + name, normal=icon(glyph, color, 28), highlighted=icon(glyph, LIGHT_GRAY, 28))
button("|Root|Publish|ToolbarRecordButton", normal=icon("mic", WHITE, 64, disc=RED),
       highlighted=icon("mic", WHITE, 64, disc=RED_DARK), selected=icon("pause", WHITE, 64, disc=RED))

# ---- Channel subscriptions ------------------------------------------------------------------------------------------------------
button("|Root|RSS|BadgeButton", base="|Root|Base|WhiteButton", bg=round_bg(RED, 7), size=10, bold=True)
icon_button("|Root|RSS|CacheButton", "download", DARK_GRAY, 20)
button("|Root|RSS|CacheDoneButton", normal=icon("tick", RED, 20))
gray("|Root|RSS|PersonDetailLabel", 12, lines=1)
label("|Root|RSS|PersonTitleLabel", 15, bold=True)
button("|Root|RSS|PostPlayButton", normal=icon("play", WHITE, 28, disc=(0, 0, 0, 0.45)),
       highlighted=icon("play", WHITE, 28, disc=RED), selected=icon("pause", WHITE, 28, disc=RED))
label("|Root|RSS|UserNameLabel", 14)

# ---- Search -------------------------------------------------------------------------------------------------------------------------
label("|Root|Search|AlbumLabel", 15)
label("|Root|Search|PersonNameLabel", 15, bold=True)
gray("|Root|Search|PostsCountLabel", 12)
label("|Root|Search|TagLabel", 15, "ruxiRedColor")

# ---- Settings -------------------------------------------------------------------------------------------------------------------------
label("|Root|Settings|BalanceLabelLabel", 14, "ruxiRedColor", align="Right")
for name, color, ch in (("Contect", (52, 180, 90), "通"), ("QQ", (18, 150, 219), "Q"), ("Sina", (230, 22, 45), "微"),
                        ("Wechat", (26, 173, 25), "信")):
    image_view("|Root|Settings|%sImageView" % name, tile(color, ch, 28))
    image_view("|Root|Settings|%sGrayImageView" % name, tile(LIGHT_GRAY, ch, 28))
button("|Root|Settings|CurrentVersionBadgeButton", size=12, color="ruxiDarkGrayColor")
button("|Root|Settings|NewVersionBadgeButton", base="|Root|Base|WhiteButton", bg=round_bg(RED, 8), size=11,
       bold=True)

# ---- Sharing ---------------------------------------------------------------------------------------------------------------------------
image_view("|Root|Share|ActivityBackgroundImageView", round_bg(WHITE, 6), "ScaleToFill")
label("|Root|Share|ActivityTitleLabel", 12, "ruxiBlackColor", align="Center")
share_tiles = {
    "BlockButton": glyph_tile(DARK_GRAY, "block"), "ContactButton": tile((52, 180, 90), "通"),
    "DeleteButton": glyph_tile(DARK_GRAY, "trash"), "DisableDownloadButton": glyph_tile(LIGHT_GRAY, "download"),
    "DisableRepeatOneButton": glyph_tile(LIGHT_GRAY, "repeat_one"), "DownloadedButton": glyph_tile(RED, "tick"),
    "HotButton": glyph_tile((255, 120, 30), "flame"), "LinkButton": glyph_tile((80, 120, 200), "link"),
    "PinnedButton": glyph_tile(RED, "pin"), "QQFriendsButton": tile((18, 150, 219), "Q"),
    "QQWeiboButton": tile((0, 158, 224), "腾"), "QQZoneButton": tile((250, 190, 0), "空"),
    "RepeatAllButton": glyph_tile(RED, "repeat"), "RepeatOneButton": glyph_tile(RED, "repeat_one"),
    "ReportButton": glyph_tile(DARK_GRAY, "flag"), "SinaWeiboButton": tile((230, 22, 45), "微"),
    "WechatFriendButton": tile((26, 173, 25), "信"), "WechatMomentButton": tile((26, 173, 25), "圈"),
}
for name, tile_name in share_tiles.items():
    button("|Root|Share|" + name, normal=tile_name, size=12, color="ruxiBlackColor")

# ---- Tables ----------------------------------------------------------------------------------------------------------------------------
icon_button("|Root|TableView|CutIconButton", "scissors", DARK_GRAY, 20)
image_view("|Root|TableView|Front|ArrowAccessoryImageView", icon("arrow", LIGHT_GRAY, 16))
label("|Root|TableView|Front|DefaultLabel", 15)
gray("|Root|TableView|Front|DetailLabel", 14, align="Right")
button("|Root|TableView|Front|LabelButtonButton", base="|Root|Base|LightButton", size=13,
       HighlightedTextColor=sel("ruxiRedColor"))
label("|Root|TableView|Front|LabelButtonLabel", 15)
gray("|Root|TableView|Front|SectionHeaderLabel", 12)
image_view("|Root|TableView|Front|TickAccessoryBlackImageView", icon("tick", BLACK, 18))
gray("|Root|TableView|GroupTableHeaderTitle", 13)
gray("|Root|TableView|LargeDefault|DetailLabel", 13, lines=2)
label("|Root|TableView|LargeDefault|TitleLabel", 16, bold=True)
image_view("|Root|TableView|SeperatorLightImageView", line(LINE_GRAY, 1, 1), "ScaleToFill")
image_view("|Root|TableView|SeperatorLightVImageView", line(LINE_GRAY, 1, 1), "ScaleToFill")
gray("|Root|TableView|Subtitle|DetailLabel", 12)
gray("|Root|TableView|Subtitle|SubtitleLabel1", 12)
gray("|Root|TableView|Subtitle|SubtitleLabel2", 11)
label("|Root|TableView|Subtitle|TitleLabel", 15)
image_view("|Root|TableView|TickAccessoryImageView", icon("tick", WHITE, 20, disc=RED))
image_view("|Root|TableView|TickAccessoryImageViewNone", icon("tick", WHITE, 20, ring=LIGHT_GRAY))
image_view("|Root|TableView|TickIconImageView", icon("tick", RED, 18))
image_view("|Root|TableView|UnreadImageView", dot(RED, 8))

# ---- Tags --------------------------------------------------------------------------------------------------------------------------------
button("|Root|Tag|AddTagButtonEmpty", normal=icon("plus", DARK_GRAY, 14), size=13, color="ruxiDarkGrayColor",
       bg=round_bg(None, 12, LIGHT_GRAY))
for name, color in (("DarkOrange", (255, 140, 0)), ("DeepSkyBlue", (0, 191, 255)), ("DodgerBlue", (30, 144, 255)),
                    ("MediumSlateBlue", (123, 104, 238)), ("Orange", (255, 165, 0)), ("Red", RED)):
    button("|Root|Tag|ColorTagButton" + name, base="|Root|Base|WhiteButton", bg=round_bg(color, 12), size=13)
button("|Root|Tag|TagButton", size=13, color="ruxiRedColor", bg=round_bg(None, 12, RED),
       bg_highlighted=round_bg((218, 55, 42, 0.12), 12, RED))
gray("|Root|Tag|TagHeaderCellCountLabel", 12)
gray("|Root|Tag|TagHotListCellAutorLabel", 12)
gray("|Root|Tag|TagHotListCellFavorLabel", 11)
gray("|Root|Tag|TagHotListCellPlayCountLabel", 11)
label("|Root|Tag|TagHotListCellRankLabel", 16, "ruxiRedColor", bold=True, align="Center")
label("|Root|Tag|TagHotListCellTitleLabel", 14, lines=2)
for name, glyph in (("TagMiddleCellHotButton", "flame"), ("TagMiddleCellNewButton", "star"),
                    ("TagMiddleCellOnlineButton", "person"), ("TagMiddleCellRanklistButton", "lines")):
    button("|Root|Tag|" + name, normal=icon(glyph, RED, 20), size=12, color="ruxiBlackColor")
label("|Root|Tag|TagOnlineListCellNameLabel", 14)
gray("|Root|Tag|TagOnlineListCellPlayStateLabel", 12)
gray("|Root|Tag|TagTrackAlertViewDateLabel", 12, align="Center")
label("|Root|Tag|TagTrackAlertViewDesctiptionLabel", 14, align="Center", lines=0)
label("|Root|Tag|TagTrackAlertViewTitleLabel", 18, "ruxiRedColor", bold=True, align="Center")
gray("|Root|Tag|TagTrackMineCellAllowLabel", 12, align="Center")
label("|Root|Tag|TagTrackMineCellScoreLabel", 20, "ruxiRedColor", bold=True, align="Center")
gray("|Root|Tag|TagTrackMineCellScoreTitleLabel", 12, align="Center")
label("|Root|Tag|TagTrackRankListCellScoreLabel", 14, "ruxiRedColor", bold=True, align="Right")
button("|Root|Template|Button|DarkGrayTextButton", size=13, color="ruxiDarkGrayColor")
label("|Root|UnionPicture|BlackTitleLabel", 16, "ruxiBlackColor", bold=True, align="Center")

# ---- Screens' metrics ------------------------------------------------------------------------------------------------
# A screen's own UI types carry its look (through "Super") and its metrics: "Width" and "Height" (a width of 0
# spans the container less its margins, any other is centred), "Margins" {"Top", "Left", "Bottom", "Right"}
# (a column's top margin follows the view above; the last view's bottom margin ends the column).


def margins(top=0, left=0, bottom=0, right=0):
    return {"Top": top, "Left": left, "Bottom": bottom, "Right": right}


def metrics(path, base, width=0, height=0, margin=None, **extra):
    s = {"Super": base, "Width": width, "Height": height, "Margins": margin or margins()}
    s.update(extra)
    put(path, s)


# ---- Control images named by the program (slider tracks and handle, page dots, spinner, cover, check) ------------


def track(name, color, w=8, h=3):
    def draw(ctx, ww, hh):
        glyphs._rgba(ctx, color)
        rounded_rect(ctx, 0, 0, ww, hh, hh / 2.0)
        ctx.fill()

    image(name, w, h, draw)


def named_dot(name, color, d=6):
    image(name, d, d, lambda ctx, w, h: glyphs.disc(ctx, w / 2, h / 2, w, color, 0.5))


def slider_handle(ctx, w, h):
    glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.46)
    glyphs.circle_outline(ctx, w / 2, h / 2, w, LIGHT_GRAY, 0.46, 0.06)


def cover(ctx, w, h):
    glyphs._rgba(ctx, GROUP_BG)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    glyphs.note(ctx, w / 2, h / 2, w * 0.5, DARK_GRAY)


track("slider_feed_max", RED)
track("slider_feed_min", LIGHT_GRAY)
track("slider_feed_max_white", WHITE)
track("slider_feed_min_white", (255, 255, 255, 0.4))
image("slider_default_handle", 16, 16, slider_handle)
named_dot("pagecontrol_dark_icon", LIGHT_GRAY)
named_dot("pagecontrol_light_icon", (255, 255, 255, 0.5))
named_dot("pagecontrol_black_icon_h", BLACK)
named_dot("pagecontrol_red_icon_h", RED)
named_dot("pagecontrol_light_icon_h", WHITE)
image("refresh_button", 22, 22, lambda ctx, w, h: glyphs.repeat(ctx, w / 2, h / 2, w, DARK_GRAY))
image("pub_insta_checker", 20, 20, lambda ctx, w, h: (glyphs.disc(ctx, w / 2, h / 2, w, RED, 0.5),
                                                     glyphs.tick(ctx, w / 2, h / 2, w * 0.62, WHITE)))
image("pub_ipod_music_default_cover_audio", 60, 60, cover)

# ---- Tab underlines named by the program --------------------------------------------------------------------------------------------------


def underline(color, name, thickness):
    def draw(ctx, w, h):
        glyphs._rgba(ctx, color)
        ctx.rectangle(0, h - thickness, w, thickness)
        ctx.fill()

    image(name, 4, 44, draw)


underline(LINE_GRAY, "underLine_tabbar_bgimage", 1)
underline(RED, "underLine_tabbarbutton_bgimage", 2)


# ---- Main tab bar and pop-up images named by the program ----------------------------------------------------------------


def named_glyph(name, glyph, color, size, disc=None):
    def draw(ctx, w, h):
        if disc:
            glyphs.disc(ctx, w / 2, h / 2, w, disc, 0.5)
        glyphs.GLYPHS[glyph](ctx, w / 2, h / 2, w * (0.5 if disc else 0.8), color)

    image(name, size, size, draw)


def tab_bar_top_shadow(ctx, w, h):
    glyphs._rgba(ctx, WHITE)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    glyphs._rgba(ctx, LINE_GRAY)
    ctx.rectangle(0, 0, w, 1)
    ctx.fill()


named_glyph("tabbar_icon_timeline", "lines", MID_GRAY, 28)
named_glyph("tabbar_icon_timeline_h", "lines", BLACK, 28)
named_glyph("tabbar_icon_publish", "plus", WHITE, 40, disc=RED)
named_glyph("tabbar_icon_publish_h", "plus", WHITE, 40, disc=RED_DARK)
named_glyph("tabbar_icon_mine", "person", MID_GRAY, 28)
named_glyph("tabbar_icon_mine_h", "person", BLACK, 28)
named_glyph("close_button", "cross", DARK_GRAY, 18)
# The gift panel's typing switch beside the count.
named_glyph("keyboard_icon", "keyboard", DARK_GRAY, 24)
# The timeline ad row's close button, over the ad's picture.
named_glyph("ad_close_icon", "cross", WHITE, 22, disc=DARK_GRAY)
image("tabbar_top_shadow", 5, 12, tab_bar_top_shadow)


# ---- The floating now-playing button: a white ring with a thin outline, and a shade over the edge of
# the post's picture inside it (the middle, where the bars stand, stays clear).


def music_wave_ring(ctx, w, h):
    glyphs.disc(ctx, w / 2, h / 2, w, LIGHT_GRAY, 0.5)
    glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.5 - 1.0 / w)


def music_wave_shade(ctx, w, h):
    r = w / 2
    shade = cairo.RadialGradient(w / 2, h / 2, r * 0.7, w / 2, h / 2, r)
    shade.add_color_stop_rgba(0, 0, 0, 0, 0)
    shade.add_color_stop_rgba(1, 0, 0, 0, 0.22)
    ctx.arc(w / 2, h / 2, r, 0, 2 * math.pi)
    ctx.set_source(shade)
    ctx.fill()


image("musicwave_cycle", 60, 60, music_wave_ring)
image("musicwave_cycle_mask", 53, 53, music_wave_shade)


# ---- Play buttons' wave frames (voice comments and messages): one to three sound arcs beside a dot, white;
# the cache buttons' two loading frames (an arc turning half a turn) and the download control's icons and frames.


def sound_wave_frame(arcs, scale):
    def draw(ctx, w, h):
        cx, cy = w * 0.3, h / 2
        glyphs.disc(ctx, cx, cy, w * scale * 0.22, WHITE)
        for i in range(arcs):
            r = w * (0.2 + 0.17 * i) * scale
            ctx.arc(cx, cy, r, -math.pi / 4, math.pi / 4)
            glyphs._stroke(ctx, WHITE, w * 0.07)

    return draw


for n in (1, 2, 3):
    image("audio_wave_small_%d" % n, 14, 14, sound_wave_frame(n, 0.8))
    image("audio_wave_middle_%d" % n, 20, 20, sound_wave_frame(n, 1.0))


def loading_frame(start):
    def draw(ctx, w, h):
        glyphs.circle_outline(ctx, w / 2, h / 2, w, LIGHT_GRAY, 0.36, 0.08)
        ctx.arc(w / 2, h / 2, w * 0.36, start, start + math.pi * 0.7)
        glyphs._stroke(ctx, RED, w * 0.08)

    return draw


image("loading1", 20, 20, loading_frame(-math.pi / 2))
image("loading2", 20, 20, loading_frame(math.pi / 2))


def download_icon(color, glyph, step=None):
    def draw(ctx, w, h):
        if step is None:
            glyphs.GLYPHS[glyph](ctx, w / 2, h / 2, w * 0.8, color)
        else:
            # The arrow moving down the tray, frame by frame.
            ctx.save()
            ctx.translate(0, h * 0.08 * step)
            glyphs.GLYPHS["download"](ctx, w / 2, h / 2, w * 0.8, color)
            ctx.restore()

    return draw


for prefix, color in (("operation_download", DARK_GRAY), ("operation_white_download", WHITE)):
    image(prefix, 30, 30, download_icon(color, "download"))
    image(prefix + "_1", 30, 30, download_icon(color, "download", 1))
    image(prefix + "_2", 30, 30, download_icon(color, "download", 2))
    image(prefix + "_pause", 30, 30, download_icon(color, "pause"))
    image(prefix + "_complate", 30, 30, download_icon(RED if color == DARK_GRAY else color, "tick"))


# ---- List images named by the program (refresh arrow, empty list, edit button, small arrow, markers) ------------------


def refresh_arrow(ctx, w, h):
    """A downward arrow, shaft and head; the refresh header turns it over once pulled far enough."""
    glyphs._rgba(ctx, MID_GRAY)
    shaft = w * 0.22
    head = h * 0.42
    ctx.rectangle((w - shaft) / 2, 0, shaft, h - head + 1)
    ctx.fill()
    ctx.move_to(0, h - head)
    ctx.line_to(w, h - head)
    ctx.line_to(w / 2, h)
    ctx.close_path()
    ctx.fill()


def sad_face(ctx, w, h):
    s = min(w, h)
    cx, cy = w / 2, h / 2
    glyphs.circle_outline(ctx, cx, cy, s, LIGHT_GRAY, 0.44, 0.05)
    glyphs._rgba(ctx, LIGHT_GRAY)
    for dx in (-0.14, 0.14):
        ctx.arc(cx + dx * s, cy - s * 0.1, s * 0.045, 0, 2 * math.pi)
        ctx.fill()
    ctx.arc(cx, cy + s * 0.27, s * 0.17, 1.2 * math.pi, 1.8 * math.pi)
    ctx.set_line_width(s * 0.05)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def edit_button(ctx, w, h):
    """The editing mark of a swipe row: a white bar on a red disc."""
    glyphs.disc(ctx, w / 2, h / 2, w, RED, 0.45)
    glyphs._rgba(ctx, WHITE)
    ctx.rectangle(w * 0.27, h * 0.45, w * 0.46, h * 0.1)
    ctx.fill()


def small_arrow(ctx, w, h):
    glyphs.chevron(ctx, w / 2, h / 2, h, RED, "right")
    ctx.new_path()


def dark_background(ctx, w, h):
    rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, 4)
    glyphs._rgba(ctx, NIGHT)
    ctx.fill()


image("table_arrow", 14, 24, refresh_arrow)
image("empty_sad_icon", 60, 60, sad_face)
image("table_edit_Button", 22, 22, edit_button)
image("table_accessory_arrow_red_small", 8, 13, small_arrow)
named_dot("profile_album_new", RED, 8)
image("darkview_bg", 10, 10, dark_background)



# ---- Sign-in images named by the program (login home, the sign-in placeholder) --------------------------------------


def login_logo(ctx, w, h):
    """The product mark: a red disc with sound bars, and the name beside it."""
    glyphs.disc(ctx, h / 2, h / 2, h, RED, 0.5)
    glyphs.bars(ctx, h / 2, h / 2, h * 0.7, WHITE)
    ctx.select_font_face(glyphs.CJK_FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(h * 0.62)
    ext = ctx.text_extents("Ruxi")
    ctx.move_to(h + 10 - ext.x_bearing, h / 2 - ext.height / 2 - ext.y_bearing)
    glyphs._rgba(ctx, BLACK)
    ctx.show_text("Ruxi")


def need_login_title(ctx, w, h):
    """The placeholder's title picture: two lines of white text."""
    glyphs.text(ctx, w / 2, h * 0.3, h, WHITE, "用声音分享你的故事", scale=0.36)
    glyphs.text(ctx, w / 2, h * 0.75, h, (255, 255, 255, 0.85), "登录后就能点赞、评论和发布", bold=False, scale=0.24)


def launch_image(ctx, w, h):
    """The launch picture: the product mark, white on red, above the middle."""
    glyphs._rgba(ctx, RED)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    d = w * 0.3
    glyphs.disc(ctx, w / 2, h * 0.42, d, WHITE, 0.5)
    glyphs.bars(ctx, w / 2, h * 0.42, d * 0.7, RED)
    glyphs.text(ctx, w / 2, h * 0.42 + d * 0.95, d * 0.6, WHITE, "Ruxi", scale=0.6)


named_glyph("login_close", "cross", DARK_GRAY, 18)
image("login_ruxi_logo", 150, 48, login_logo)
def intro_swipe(ctx, w, h):
    """The swipe-to-next hint: a left and a right chevron around two lines of text."""
    glyphs.chevron(ctx, 24, h / 2, 40, WHITE, "left")
    glyphs.chevron(ctx, w - 24, h / 2, 40, WHITE, "right")
    glyphs.text(ctx, w / 2, h * 0.38, h * 0.3, WHITE, "左右滑动", scale=0.62)
    glyphs.text(ctx, w / 2, h * 0.68, h * 0.3, WHITE, "切换上一首、下一首", bold=False, scale=0.5)


def intro_info(ctx, w, h):
    """The player's second hint line."""
    glyphs.text(ctx, w / 2, h / 2, h, WHITE, "点这里看声音的详情", bold=False, scale=0.45)


def intro_confirm(ctx, w, h):
    """The hints' confirm button: white outline with "知道了"."""
    ctx.set_line_width(1.5)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
    glyphs._rgba(ctx, WHITE)
    ctx.stroke()
    glyphs.text(ctx, w / 2, h / 2, h, WHITE, "知道了", scale=0.42)


image("intro_feeddetail_swip", 240, 100, intro_swipe)
image("intro_feeddetail_Info", 180, 30, intro_info)
image("introl_confrim", 120, 40, intro_confirm)
# Launch pictures by screen height (480, 568, 667, 736 points).
image("Default", 320, 480, launch_image)
image("Default_568h", 320, 568, launch_image)
image("Default_6", 375, 667, launch_image)
image("Default_6p", 414, 736, launch_image)
round_bg(WHITE, 4, outline=LIGHT_GRAY, name="textfield_bg")
image("needlogin_introl_button_bg", 12, 10, lambda ctx, w, h: (rounded_rect(ctx, 0, 0, w, h, 4), glyphs._fill(ctx, RED)))
image("needlogin_introl_title", 260, 72, need_login_title)


def named_tile(name, color, ch, size):
    """A picture the account screens ask for by name: a rounded tile with a white character."""
    def draw(ctx, w, h):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, w * 0.24)
        glyphs._rgba(ctx, color)
        ctx.fill()
        glyphs.text(ctx, w / 2, h / 2, w, WHITE, ch, scale=0.5)

    image(name, size, size, draw)


# The microblog binding offer: its logo, and the small mark on the red button.
named_tile("login_BindWeibo_SinaLogo", (230, 22, 45), "微", 72)
image("login_sina_logo_h", 20, 20, lambda ctx, w, h: glyphs.text(ctx, w / 2, h / 2, w, WHITE, "微", scale=0.8))
# The account binding rows' icons.
named_tile("set_mobile_icon", (255, 140, 0), "手", 30)
named_tile("set_sina_icon", (230, 22, 45), "微", 30)
named_tile("set_qq_icon", (18, 150, 219), "Q", 30)
named_tile("set_wechat_icon", (26, 173, 25), "信", 30)
# ---- Record button overlay (microphone, meter frames, cancel and lock targets) ---------------------------------------


def recorder_microphone(ctx, w, h):
    """A white microphone outline; the meter frames fill its capsule from x 9 up from y 67.5."""
    rounded_rect(ctx, 5, 2, 36, 72, 18)
    glyphs._stroke(ctx, WHITE, 2.5)
    ctx.arc(23, 56, 23, 0, math.pi)
    ctx.move_to(23, 79)
    ctx.line_to(23, 96)
    ctx.move_to(11, 97)
    ctx.line_to(35, 97)
    glyphs._stroke(ctx, WHITE, 2.5)
    for i, r in enumerate((9, 17, 25)):
        ctx.new_sub_path()
        ctx.arc(52, 38, r, -math.pi / 4, math.pi / 4)
        glyphs._stroke(ctx, (255, 255, 255, 0.9 - 0.25 * i), 2.5)


def meter_frame(bars):
    """Meter frame: `bars` white bars, 3 points tall every 4, from the bottom."""
    def draw(ctx, w, h):
        for i in range(bars):
            rounded_rect(ctx, 0, h - 4 * i - 3.5, w, 3, 1.5)
            glyphs._fill(ctx, WHITE)
    return draw


def recorder_cancel(color):
    def draw(ctx, w, h):
        glyphs.trash(ctx, w / 2, 34, 50, color)
        glyphs.text(ctx, w / 2, 76, 20, color, "松开取消", scale=0.7)
    return draw


def recorder_lock(color):
    def draw(ctx, w, h):
        ctx.new_sub_path()
        ctx.arc(w / 2, 30, 13, math.pi, 2 * math.pi)
        ctx.line_to(w / 2 + 13, 38)
        ctx.move_to(w / 2 - 13, 30)
        ctx.line_to(w / 2 - 13, 38)
        glyphs._stroke(ctx, color, 4)
        rounded_rect(ctx, w / 2 - 20, 38, 40, 30, 5)
        glyphs._fill(ctx, color)
        glyphs.text(ctx, w / 2, 82, 20, color, "锁定", scale=0.7)
    return draw


image("pub_recorder", 80, 110, recorder_microphone)
for n in range(1, 15):
    image("pub_microphone_volume_%d" % n, 28, 4 * n, meter_frame(n))
image("pub_recorder_cancel", 90, 90, recorder_cancel(WHITE))
image("pub_recorder_cancel_h", 90, 90, recorder_cancel(RED))
image("pub_recorder_lock", 70, 96, recorder_lock(WHITE))
image("pub_recorder_lock_h", 70, 96, recorder_lock(RED))



# ---- Compose screens: picture area, cover, preview and music bar images named by the program -------------------------------


def publish_background(ctx, w, h):
    glyphs._rgba(ctx, BROWN)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    glyphs.GLYPHS["picture"](ctx, w / 2, h / 2, w * 0.25, BLACK)


def plain(color):
    def draw(ctx, w, h):
        glyphs._rgba(ctx, color)
        ctx.rectangle(0, 0, w, h)
        ctx.fill()
    return draw


def bar_shadow(ctx, w, h):
    glyphs._rgba(ctx, (255, 255, 255))
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    glyphs._rgba(ctx, LINE_GRAY)
    ctx.rectangle(0, 0, w, 1)
    ctx.fill()


image("publish_background_nomal", 320, 320, publish_background)
image("pub_post_image_bg_white", 64, 64, plain(WHITE))
named_glyph("publish_toolbar_capture_button", "picture", WHITE, 64, disc=RED)
named_glyph("publish_toolbar_capture_button_h", "picture", WHITE, 64, disc=RED_DARK)
named_glyph("publish_preview_play", "play", WHITE, 28, disc=(0, 0, 0, 0.45))
named_glyph("publish_preview_pause", "pause", WHITE, 28, disc=(0, 0, 0, 0.45))
named_glyph("publish_preview_play_big", "play", WHITE, 64, disc=(0, 0, 0, 0.45))
named_glyph("publish_preview_pause_big", "pause", WHITE, 64, disc=(0, 0, 0, 0.45))
image("publish_addmusic_top_shadow", 8, 8, bar_shadow)
named_glyph("publish_addmusic_cancel", "cross", DARK_GRAY, 50)
named_glyph("publish_addmusic_confirm", "tick", RED, 50)


def bar_shadow_below(ctx, w, h):
    """A white band whose line runs along the bottom edge (the search header)."""
    glyphs._rgba(ctx, (255, 255, 255))
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    glyphs._rgba(ctx, LINE_GRAY)
    ctx.rectangle(0, h - 1, w, 1)
    ctx.fill()


def glyph_image(name, glyph, color, w, h):
    """A glyph filling a w x h image (the music rows' small play and pause marks)."""
    image(name, w, h, lambda ctx, ww, hh: glyphs.GLYPHS[glyph](ctx, ww / 2, hh / 2, min(ww, hh), color))


glyph_image("publish_addmusic_play", "play", RED, 12, 16)
glyph_image("publish_addmusic_pause", "pause", RED, 12, 16)
image("publish_addmusic_bottom_shadow", 8, 8, bar_shadow_below)
named_glyph("pub_share_preview_button", "play", WHITE, 64)
named_glyph("feeds_play_btn", "play", WHITE, 44, disc=(0, 0, 0, 0.45))
named_glyph("feeds_pause_btn", "pause", WHITE, 44, disc=(0, 0, 0, 0.45))
named_glyph("publish_xiami_search", "magnifier", RED, 28)
# The search placeholder row's icon, inside its grey frame.
named_glyph("searchbar_icon", "magnifier", MID_GRAY, 16)


def publish_index_top(ctx, w, h):
    """The publish home's picture: a warm band fading from red to dark."""
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgb(0, 218 / 255.0, 55 / 255.0, 42 / 255.0)
    grad.add_color_stop_rgb(1, 60 / 255.0, 20 / 255.0, 18 / 255.0)
    ctx.set_source(grad)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()


def publish_index_logo(ctx, w, h):
    """The publish home's logo: a white note on a ring."""
    glyphs.circle_outline(ctx, w / 2, h / 2, w, WHITE, 0.46, 0.05)
    glyphs.GLYPHS["note"](ctx, w / 2, h / 2, w * 0.5, WHITE)


image("publish_index_top_background", 320, 320, publish_index_top)
named_glyph("publish_index_top_close", "cross", WHITE, 44)
image("publish_index_ruxi", 72, 72, publish_index_logo)
round_bg(WHITE, 20, name="publish_index_search")
named_glyph("publish_index_radio", "mic", WHITE, 53, disc=RED)
named_glyph("publish_index_local", "note", WHITE, 53, disc=RED)
named_glyph("publish_index_commend", "star", WHITE, 53, disc=RED)
named_glyph("publish_toolbar_record_normal", "mic", WHITE, 64, disc=RED)
named_glyph("publish_toolbar_record_normal_h", "mic", WHITE, 64, disc=RED_DARK)
named_glyph("publish_toolbar_record_highlight", "pause", WHITE, 64, disc=RED)
named_glyph("publish_toolbar_record_highlight_h", "pause", WHITE, 64, disc=RED_DARK)
glyph_image("pub_special_next", "arrow", LIGHT_GRAY, 8, 13)
named_glyph("publish_share_icon", "share", LIGHT_GRAY, 16)
named_glyph("publish_btn_sina", "text", LIGHT_GRAY, 32, disc=(230, 230, 230))
named_glyph("publish_btn_sina_h", "text", WHITE, 32, disc=(230, 22, 45))


# ---- Profile images named by the program (relation controls, header marks, editor) -----------------------------------


def profile_operation_back(ctx, w, h):
    """The relation bar's state button: a translucent dark rounded band (caps 2, 3)."""
    rounded_rect(ctx, 0, 0, w, h, 2)
    glyphs._fill(ctx, (0, 0, 0, 0.45))


def profile_background(ctx, w, h):
    """The header's picture before the person's own: a dark red wash."""
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.55, 0.16, 0.13)
    g.add_color_stop_rgb(1, 0.25, 0.07, 0.06)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


def head_portrait(ctx, w, h):
    """The stand-in avatar: a grey person on a light square."""
    glyphs._rgba(ctx, LIGHT_GRAY)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    glyphs.person(ctx, w / 2, h / 2, w * 0.7, WHITE)


def take_avatar_photo(ctx, w, h):
    """The editor's empty avatar: a ring with a plus."""
    glyphs.circle_outline(ctx, w / 2, h / 2, w, DARK_GRAY, 0.46, 0.04)
    glyphs.plus(ctx, w / 2, h / 2, w * 0.4, DARK_GRAY)


def avatar_ring(ctx, w, h):
    """The profile header's avatar ring: white, nothing outside it (the header's picture shows)."""
    ctx.arc(w / 2, h / 2, w / 2 - 1.5, 0, 2 * math.pi)
    glyphs._stroke(ctx, WHITE, 2.5)


# The header's avatar sits on the person's picture: a ring only, no white corners.
image_view("|Root|Avatar|AvatarMaskLargeRingImageView", image("profile_avatar_ring", 80, 80, avatar_ring), "ScaleToFill")
# The binding row's icons: lit, or grey for a source not bound.
for kind, lit, ch in (("Wechat", "set_wechat_icon", "信"), ("QQ", "set_qq_icon", "Q"), ("Sina", "set_sina_icon", "微"),
                      ("Contect", "set_mobile_icon", "手")):
    named_tile(lit + "_gray", LIGHT_GRAY, ch, 30)
    image_view("|Root|Settings|%sImageView" % kind, lit, "ScaleToFill")
    image_view("|Root|Settings|%sGrayImageView" % kind, lit + "_gray", "ScaleToFill")
named_glyph("profile_listDown_button", "down", DARK_GRAY, 18)
named_glyph("relation_unfollow", "person_plus", WHITE, 18)
named_glyph("relation_followed", "tick", DARK_GRAY, 18)
named_glyph("relation_followed_both", "repeat", DARK_GRAY, 18)
round_bg(WHITE, 3, outline=LINE_GRAY, name="common_round3x_white_bg")
named_glyph("profile_unfollow", "plus", WHITE, 14)
named_glyph("profile_followed", "tick", WHITE, 14)
named_glyph("profile_followboth", "repeat", WHITE, 14)
named_glyph("profile_followed_red", "tick", RED, 14)
named_glyph("profile_followboth_red", "repeat", RED, 14)
named_glyph("profile_pm", "bubble", WHITE, 22, disc=(0, 0, 0, 0.45))
image("profile_operation_back", 8, 6, profile_operation_back)
image("profile_background", 320, 320, profile_background)
# The channel page's header bar: random play and stop, follow and followed, check-in (white over the cover).
named_glyph("tagtop_play_white", "play", WHITE, 22)
named_glyph("tagtop_pause_white", "pause", WHITE, 22)
named_glyph("tagtop_unfollow_white", "plus", WHITE, 22)
named_glyph("tagtop_followed_white", "tick", WHITE, 22)
named_glyph("tag_headerCell_track", "flag", WHITE, 22)
# The add button of a tag flow: a plus, darker while pressed.
named_glyph("tag_icon_plus", "plus", RED, 12)
named_glyph("tag_icon_plus_h", "plus", (166, 3, 0), 12)
# A subscribed channel's row: the arrow when nothing is unread, the picture of a channel without one.
named_glyph("table_front_accessory_arrow", "arrow", LIGHT_GRAY, 10)
named_glyph("channel_subscribed_default", "note", WHITE, 56, disc=(242, 153, 29))
# The channel editor's mark after a sender's name in the notification inbox.
named_glyph("message_editor_icon", "star", WHITE, 16, disc=RED)
image("verified_marker_small", 14, 14, lambda ctx, w, h: (glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.5),
                                                           glyphs.disc(ctx, w / 2, h / 2, w, RED, 0.42),
                                                           glyphs.text(ctx, w / 2, h / 2, w, WHITE, "V", scale=0.6)))
# The own tab's function tiles: a glyph on a coloured disc, darker while pressed.
for tile_name, tile_glyph, tile_fill in (("myprofile_favors", "heart_fill", RED), ("myprofile_follow_tag", "star", (242, 153, 29)),
                                         ("myprofile_album", "picture", (76, 140, 220)), ("myprofile_download", "download", (76, 175, 80)),
                                         ("myprofile_historyplay", "play", (140, 98, 200)), ("myprofile_draft", "lines", (120, 120, 120))):
    named_glyph(tile_name, tile_glyph, WHITE, 44, disc=tile_fill)
    named_glyph(tile_name + "_h", tile_glyph, LIGHT_GRAY, 44, disc=tuple(int(c * 0.75) for c in tile_fill))
named_glyph("profile_message_edit_btn", "bubble", BLACK, 22)
image("table_accessory_arrow_small", 6, 12, lambda ctx, w, h: glyphs.chevron(ctx, w / 2, h / 2, 10, DARK_GRAY, "right"))
image("verified_marker_middle", 16, 16, lambda ctx, w, h: (glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.5),
                                                            glyphs.disc(ctx, w / 2, h / 2, w, RED, 0.42),
                                                            glyphs.text(ctx, w / 2, h / 2, w, WHITE, "V", scale=0.6)))
# A person row's source: the network through which the user knows the person.
for source, fill, ch in (("qq", (0, 158, 224), "Q"), ("weibo", (230, 22, 45), "微"), ("mobile", (76, 175, 80), "手")):
    image("person_source_" + source, 12, 12, lambda ctx, w, h, fill=fill, ch=ch: (
        rounded_rect(ctx, 0, 0, w, h, 2), glyphs._fill(ctx, fill), glyphs.text(ctx, w / 2, h / 2, w, WHITE, ch, scale=0.7)))
image("profile_verified_weibo", 16, 16, lambda ctx, w, h: (rounded_rect(ctx, 0, 0, w, h, 3),
                                                            glyphs._fill(ctx, (230, 22, 45)),
                                                            glyphs.text(ctx, w / 2, h / 2, w, WHITE, "微", scale=0.7)))
image("profile_verified_qqweibo", 16, 16, lambda ctx, w, h: (rounded_rect(ctx, 0, 0, w, h, 3),
                                                              glyphs._fill(ctx, (0, 158, 224)),
                                                              glyphs.text(ctx, w / 2, h / 2, w, WHITE, "腾", scale=0.7)))
image("avatar_mask_large_round", 70, 70, lambda ctx, w, h: glyphs.disc(ctx, w / 2, h / 2, w, WHITE, 0.5))
image("HeadPortrait", 90, 90, head_portrait)
image("profile_editUserInfo_take_Avatar_Photo", 45, 45, take_avatar_photo)

# The full-screen player: its top bar (back, playlist), the control panel's
# small icons (share, comment, like), the details button's frame, the repeat
# faces, previous and next, and the logo under a previewed picture.
WHITE_HALF = (255, 255, 255, 0.5)


def player_glyph(name, glyph, color, w, h):
    image(name, w, h, lambda ctx, ww, hh: glyphs.GLYPHS[glyph](ctx, ww / 2, hh / 2, min(ww, hh), color))


for _name, _glyph, _size in (("feeddetail_back", "back", 24), ("feeddetail_playlist", "lines", 24),
                             ("feeddetail_share_small", "share", 16), ("feeddetail_comment_small", "bubble", 16)):
    player_glyph(_name, _glyph, WHITE, _size, _size)
    player_glyph(_name + "_h", _glyph, WHITE_HALF, _size, _size)
player_glyph("feeddetail_like_small_new", "heart", WHITE, 16, 16)
player_glyph("feeddetail_repeat", "repeat_one", WHITE, 30, 30)
player_glyph("feeddetail_repeat_no", "repeat", WHITE_HALF, 30, 30)
image("feeddetail_lightgray_bg", 34, 25, lambda ctx, w, h: (rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, 12),
                                                             glyphs._fill(ctx, (255, 255, 255, 0.2))))


def control_skip(forward, color):
    def draw(ctx, w, h):
        d = 1 if forward else -1
        cx, cy = w / 2, h / 2
        for k in (-1, 1):
            x0 = cx + d * (k * w * 0.18 - w * 0.16)
            ctx.move_to(x0, cy - h * 0.26)
            ctx.line_to(x0 + d * w * 0.32, cy)
            ctx.line_to(x0, cy + h * 0.26)
            ctx.close_path()
        glyphs._fill(ctx, color)
        bar = cx + d * w * 0.36
        ctx.rectangle(bar - w * 0.04, cy - h * 0.26, w * 0.08, h * 0.52)
        glyphs._fill(ctx, color)

    return draw


image("feeddetail_control_pre", 36, 36, control_skip(False, WHITE))
image("feeddetail_control_pre_h", 36, 36, control_skip(False, WHITE_HALF))
image("feeddetail_control_next", 36, 36, control_skip(True, WHITE))
image("feeddetail_control_next_h", 36, 36, control_skip(True, WHITE_HALF))
image("feeddetail_viewimage_ruxilogo", 72, 24,
      lambda ctx, w, h: glyphs.text(ctx, w / 2, h / 2, h, (255, 255, 255, 0.35), "RUXI", scale=0.7))

# The share sheet: its panel (white with a rounded top edge) and the share
# targets' and operations' tiles.
image("shareactivity_background", 30, 30, lambda ctx, w, h: (rounded_rect(ctx, 0, 0, w, h + 14, 14),
                                                              glyphs._fill(ctx, WHITE)))


def share_glyph_tile(name, color, glyph):
    def draw(ctx, w, h):
        rounded_rect(ctx, 1, 1, w - 2, h - 2, w * 0.24)
        glyphs._fill(ctx, color)
        glyphs.GLYPHS[glyph](ctx, w / 2, h / 2, w * 0.6, WHITE)

    image(name, 54, 54, draw)


for _name, _color, _ch in (("shareactivity_sina", (230, 22, 45), "微"), ("shareactivity_wechat_friends", (26, 173, 25), "信"),
                           ("shareactivity_wechat_moment", (26, 173, 25), "圈"),
                           ("shareactivity_qq_friends", (18, 150, 219), "Q")):
    named_tile(_name, _color, _ch, 54)
share_glyph_tile("shareactivity_link", (80, 120, 200), "link")
for _name, _color, _glyph in (("shareactivity_operation_dowload", DARK_GRAY, "download"),
                              ("shareactivity_operation_gift", RED, "gift"),
                              ("shareactivity_operation_report", DARK_GRAY, "flag"),
                              ("shareactivity_operation_delete", DARK_GRAY, "trash"),
                              ("shareactivity_operation_block", DARK_GRAY, "block"),
                              ("shareactivity_operation_hot", (255, 120, 30), "flame"),
                              ("shareactivity_operation_pinned", RED, "pin"),
                              ("shareactivity_operation_edit", DARK_GRAY, "text"),
                              ("shareactivity_operation_manage", DARK_GRAY, "lines")):
    share_glyph_tile(_name, _color, _glyph)


# ---- Albums: the record-sleeve frame over a cover (a ninth wider than the
# picture, the disc's edge showing on the right), the create tile's plus, the
# default album's picture, the post-count strip and the red bar button.
def album_sleeve(ctx, w, h):
    side = h
    ctx.arc(side, h / 2, h * 0.46, -math.pi / 2, math.pi / 2)
    glyphs._fill(ctx, (40, 38, 42))
    ctx.arc(side, h / 2, h * 0.12, -math.pi / 2, math.pi / 2)
    glyphs._fill(ctx, RED)
    ctx.rectangle(0.5, 0.5, side - 1, h - 1)
    ctx.set_line_width(1)
    glyphs._rgba(ctx, (0, 0, 0, 0.12))
    ctx.stroke()


def album_default_picture(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    glyphs._fill(ctx, (238, 232, 226))
    glyphs.note(ctx, w / 2, h * 0.42, w * 0.4, RED)


image("album_cover", 130, 117, album_sleeve)
image("album_creat_plus", 20, 20, lambda ctx, w, h: glyphs.plus(ctx, w / 2, h / 2, w, (203, 203, 203)))
image("album_default_image", 117, 117, album_default_picture)
image("album_ruxiLabel_background", 60, 18,
      lambda ctx, w, h: (ctx.rectangle(0, 0, w, h), glyphs._fill(ctx, (0, 0, 0, 0.45))))
round_bg(RED, 8, name="red_button_bg")

# Tick boxes of the person rows: an empty grey box and the red box with a white tick
# (mentions), the same as circles (invitations); a contact without a picture.
def tick_box(ctx, w, h, fill, ticked, round_box):
    if round_box:
        ctx.arc(w / 2, h / 2, w / 2 - 1, 0, 2 * math.pi)
    else:
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 3)
    if ticked:
        glyphs._fill(ctx, fill)
        glyphs.tick(ctx, w / 2, h / 2, w * 0.7, WHITE)
    else:
        ctx.set_line_width(1.5)
        ctx.set_source_rgb(*[c / 255.0 for c in LIGHT_GRAY])
        ctx.stroke()


# The emoji keyboard's module tab and its page dots.
named_glyph("kb_emoji_model", "smile", DARK_GRAY, 26)
image("kb_control_pot_light", 6, 6, lambda ctx, w, h: glyphs.disc(ctx, w / 2, h / 2, w, LIGHT_GRAY, 0.5))
image("kb_control_pot_dark", 6, 6, lambda ctx, w, h: glyphs.disc(ctx, w / 2, h / 2, w, DARK_GRAY, 0.5))
image("icon_at_normal", 22, 22, lambda ctx, w, h: tick_box(ctx, w, h, RED, False, False))
image("icon_at_selected", 22, 22, lambda ctx, w, h: tick_box(ctx, w, h, RED, True, False))
image("icon_invite_normal", 22, 22, lambda ctx, w, h: tick_box(ctx, w, h, RED, False, True))
image("icon_invite_selected", 22, 22, lambda ctx, w, h: tick_box(ctx, w, h, RED, True, True))
image("login_avatar_default", 45, 45, lambda ctx, w, h: (glyphs.disc(ctx, w / 2, h / 2, w, (228, 224, 220), 0.5),
                                                          glyphs.person(ctx, w / 2, h / 2, w * 0.6, WHITE)))


# ---- The album screen: the plain backdrop of an album without its own cover
# (a dark warm wash with a faint record), the summary's pen, the offline marks
# of a post row, the outlined "取消编辑" button and the screen's "more" button.
def album_backdrop(ctx, w, h):
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgb(0, 74 / 255, 58 / 255, 56 / 255)
    grad.add_color_stop_rgb(1, 28 / 255, 22 / 255, 24 / 255)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(grad)
    ctx.fill()
    ctx.arc(w / 2, h * 0.42, w * 0.22, 0, 2 * math.pi)
    glyphs._fill(ctx, (255, 255, 255, 0.05))
    ctx.arc(w / 2, h * 0.42, w * 0.05, 0, 2 * math.pi)
    glyphs._fill(ctx, (218, 55, 42, 0.25))


def album_pen(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-math.pi / 4)
    ctx.rectangle(-w * 0.38, -h * 0.11, w * 0.6, h * 0.22)
    glyphs._fill(ctx, (255, 255, 255, 0.6))
    ctx.move_to(w * 0.26, -h * 0.11)
    ctx.line_to(w * 0.42, 0)
    ctx.line_to(w * 0.26, h * 0.11)
    ctx.close_path()
    glyphs._fill(ctx, (255, 255, 255, 0.6))
    ctx.restore()


def album_edit_button(ctx, w, h):
    glyphs.rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, min(10, h / 2 - 1))
    ctx.set_line_width(1)
    glyphs._rgba(ctx, RED)
    ctx.stroke()


image("album_background_nomal", 320, 320, album_backdrop)
image("album_info_edit_pen", 14, 14, album_pen)
image("album_postItem_downloading", 12, 12, lambda ctx, w, h: glyphs.download(ctx, w / 2, h / 2, w, RED))
image("album_postItem_downloaded", 12, 12,
      lambda ctx, w, h: (glyphs.disc(ctx, w / 2, h / 2, w, GREEN), glyphs.tick(ctx, w / 2, h / 2, w * 0.7, WHITE)))
image("album_edit_btn", 30, 30, album_edit_button)
image("profile_more_btn", 22, 22, lambda ctx, w, h: glyphs.dots(ctx, w / 2, h / 2, w, BLACK))
image("profile_more_btn_h", 22, 22, lambda ctx, w, h: glyphs.dots(ctx, w / 2, h / 2, w, RED))

# Check-in rows: the banner over the own score (a red gradient with soft rings)
# and the ranking row's score badge (a white pill ringed in red).


def track_mine_banner(ctx, w, h):
    g = cairo.LinearGradient(0, 0, w, h)
    g.add_color_stop_rgb(0, *(c / 255 for c in RED))
    g.add_color_stop_rgb(1, *(c / 255 for c in RED_DARK))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    for cx, cy, r in ((w * 0.15, h * 0.3, h * 0.5), (w * 0.85, h * 0.75, h * 0.6), (w * 0.55, -h * 0.1, h * 0.4)):
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.fill()


def track_rank_score_badge(ctx, w, h):
    rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
    glyphs._fill(ctx, WHITE)
    rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
    glyphs._stroke(ctx, RED, 1.2)


image("tag_track_mine_score_top_bg", 320, 170, track_mine_banner)
image("tag_track_rank_score_icon", 50, 22, track_rank_score_badge)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources")
    folder = os.path.abspath(folder)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.startswith("th_") and old.endswith(".png"):
            os.remove(os.path.join(folder, old))
    write_images(folder)
    with open(os.path.join(folder, "RUXITheme.plist"), "wb") as f:
        plistlib.dump(THEME, f, sort_keys=True)
    print("wrote RUXITheme.plist and %d images (1x and 2x) to %s" % (len(IMAGES), folder))


if __name__ == "__main__":
    main()
