/*
 * Supplies text widths in two ways: from a fixed advance rule, and from Pango's real shaping. Both
 * sources fill an array with one advance per UTF-16 unit of the whole text, writing only at the
 * paragraph's own indexes. The Pango side turns an attributed string into a PangoLayout with
 * makeLayout, which also serves drawing when it is given a cairo context; equal hinting settings
 * on both paths keep measured and drawn widths in agreement. Pango works in UTF-8 bytes, so each
 * direction needs an index map. The measuring code holds the pangotext lock for as long as a
 * layout exists.
 */
#include "Platform/UI/TextBackends.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <unordered_map>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

namespace {

const FontRef& defaultFont() {
  static FontRef f = Font::systemFont(12);
  return f;
}

class FixedSource : public AdvanceSource {
 public:
  void paragraphAdvances(const AttributedString& text, const std::u16string& u, size_t start, size_t end,
                         std::vector<double>& adv) override {
    size_t i = start;
    while (i < end) {
      TextRange r;
      const auto& a = text.attributesAt(i, &r);
      double size = (a.font ? a.font : defaultFont())->pointSize();
      // An empty range from the attribute lookup still moves on by one unit, so the loop always
      // ends.
      size_t runEnd = r.length ? std::min(end, r.end()) : i + 1;
      while (i < runEnd) {
        char32_t cp = u[i];
        size_t units = 1;
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A lone surrogate is measured as it stands, as one unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
          units = 2;
        }
        // The pair's whole advance, with kerning counted once, goes on its first unit and the
        // second gets 0, so sums over units stay right.
        adv[i] = fixedAdvance(cp, size) + a.kern;
        if (units == 2 && i + 1 < adv.size()) adv[i + 1] = 0;
        i += units;
      }
    }
  }
  double ellipsisWidth(const Font& font) override { return fixedAdvance(0x2026, font.pointSize()); }
  double spaceWidth(const Font& font) override { return fixedAdvance(' ', font.pointSize()); }
};

class PangoSource : public AdvanceSource {
 public:
  void paragraphAdvances(const AttributedString& text, const std::u16string& u, size_t start, size_t end,
                         std::vector<double>& adv) override {
    if (end <= start) return;
    AttributedString para = text.substring({start, end - start});
    const std::string& utf8 = para.string();
    // UTF-8 byte offset -> UTF-16 index within the paragraph.
    std::vector<size_t> byteToUnit(utf8.size() + 1, 0);
    size_t unit = 0;
    for (size_t b = 0; b < utf8.size();) {
      unsigned char c = static_cast<unsigned char>(utf8[b]);
      size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
      // Every byte of a character maps to its first unit. For one ASCII letter, a two-byte letter
      // and an emoji, the bytes map to 0, 1 1, 2 2 2 2, and the end to 4. The bound lets a cut-off
      // sequence reach the extra last slot, which is set again below.
      for (size_t k = 0; k < len && b + k <= utf8.size(); ++k) byteToUnit[b + k] = unit;
      unit += len == 4 ? 2 : 1;
      b += len;
    }
    byteToUnit[utf8.size()] = unit;
    // Held until the layout is released at the end. The mutex is not recursive, so nothing called
    // from here may take it again.
    std::lock_guard<std::mutex> guard(pangotext::lock());
    PangoLayout* layout = pangotext::makeLayout(nullptr, para, false);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      int index = pango_layout_iter_get_index(iter);
      PangoRectangle logical;
      pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
      size_t ui = start + byteToUnit[std::min<size_t>(static_cast<size_t>(index), utf8.size())];
      // A cluster's width goes entirely to its first unit, and the other units are left untouched.
      // Because this adds, the paragraph's entries must be zero on entry. Kerning is already in
      // the width, since makeLayout sets it as letter spacing.
      if (ui < end) adv[ui] += static_cast<double>(logical.width) / PANGO_SCALE;
    } while (pango_layout_iter_next_cluster(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
  }

  double ellipsisWidth(const Font& font) override { return widthOf("\u2026", font); }
  double spaceWidth(const Font& font) override { return widthOf(" ", font); }

  double widthOf(const char* text, const Font& font) {
    std::lock_guard<std::mutex> guard(pangotext::lock());
    TextAttributes a;
    // The attributes hold a shared font reference while only a plain reference is at hand, so a
    // font of the same size is made.
    a.font = font.withSize(font.pointSize());
    AttributedString s(text, a);
    PangoLayout* layout = pangotext::makeLayout(nullptr, s, false);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return static_cast<double>(logical.width) / PANGO_SCALE;
  }
};

// Built once and kept for the life of the process. Hinting and glyph rounding are off so that
// advances stay fractional and do not snap to whole pixels.
PangoContext* measuringContext() {
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* c = pango_font_map_create_context(map);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_round_glyph_positions(c, FALSE);
    return c;
  }();
  return ctx;
}

}  // namespace

std::unique_ptr<AdvanceSource> makeFixedAdvanceSource() { return std::make_unique<FixedSource>(); }
std::unique_ptr<AdvanceSource> makePangoAdvanceSource() { return std::make_unique<PangoSource>(); }

namespace pangotext {

std::mutex& lock() {
  static std::mutex m;
  return m;
}

// The caller owns the result and must release it with g_object_unref. No width is set, so lines
// are not wrapped.
PangoLayout* makeLayout(cairo_t* cr, const AttributedString& text, bool withColors) {
  PangoLayout* layout;
  if (cr) {
    layout = pango_cairo_create_layout(cr);
    PangoContext* c = pango_layout_get_context(layout);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_round_glyph_positions(c, FALSE);
    // The context was altered after the layout was created from it, so the layout has to be told.
    pango_layout_context_changed(layout);
  } else {
    layout = pango_layout_new(measuringContext());
  }
  const std::string& s = text.string();
  pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
  PangoAttrList* list = pango_attr_list_new();
  const std::u16string u = fnd::toUtf16(s);
  // UTF-16 index -> UTF-8 byte offset.
  std::vector<size_t> unitToByte(u.size() + 1, s.size());
  {
    size_t b = 0, i = 0;
    while (b < s.size() && i < u.size()) {
      unitToByte[i] = b;
      unsigned char c = static_cast<unsigned char>(s[b]);
      size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
      // Both halves of a pair map to the character's first byte. For a letter, an emoji and a
      // letter, units 0 to 4 map to bytes 0, 1, 1, 5 and 6.
      if (len == 4 && i + 1 < u.size()) unitToByte[++i] = b;
      b += len;
      ++i;
    }
  }
  auto addFont = [&](const Font& f, guint startByte, guint endByte) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, f.familyName().c_str());
    pango_font_description_set_weight(d, f.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in device units, so the result does not depend on a resolution setting.
    pango_font_description_set_absolute_size(d, f.pointSize() * PANGO_SCALE);
    PangoAttribute* a = pango_attr_font_desc_new(d);
    a->start_index = startByte;
    a->end_index = endByte;
    // The list takes ownership of the attribute, while the description was copied into it and is
    // freed here.
    pango_attr_list_insert(list, a);
    pango_font_description_free(d);
  };
  // The default font under everything.
  addFont(*defaultFont(), 0, static_cast<guint>(s.size()));
  for (const auto& run : text.runs()) {
    guint sb = static_cast<guint>(unitToByte[std::min(run.range.location, u.size())]);
    guint eb = static_cast<guint>(unitToByte[std::min(run.range.end(), u.size())]);
    if (run.attributes.font) addFont(*run.attributes.font, sb, eb);
    if (withColors && run.attributes.foregroundColor) {
      auto c = run.attributes.foregroundColor->rgba();
      // Scales 0 to 1 onto Pango's 16-bit range after clamping, so out-of-range colours cannot
      // wrap around.
      auto ch = [](double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535); };
      PangoAttribute* fg = pango_attr_foreground_new(ch(c[0]), ch(c[1]), ch(c[2]));
      fg->start_index = sb;
      fg->end_index = eb;
      pango_attr_list_insert(list, fg);
      // Pango reads an alpha of 0 as not set and would draw opaque text, so full transparency is
      // sent as 1 out of 65535.
      PangoAttribute* al = pango_attr_foreground_alpha_new(ch(c[3]) == 0 ? 1 : ch(c[3]));
      al->start_index = sb;
      al->end_index = eb;
      pango_attr_list_insert(list, al);
    }
    if (run.attributes.underlineStyle) {
      PangoAttribute* ul = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      ul->start_index = sb;
      ul->end_index = eb;
      pango_attr_list_insert(list, ul);
    }
    if (run.attributes.kern != 0) {
      // Pango units are 1024 to the point here, so a kern of 0.5 becomes 512.
      PangoAttribute* ls = pango_attr_letter_spacing_new(static_cast<int>(run.attributes.kern * PANGO_SCALE));
      ls->start_index = sb;
      ls->end_index = eb;
      pango_attr_list_insert(list, ls);
    }
  }
  pango_layout_set_attributes(layout, list);
  // The layout keeps its own reference to the list.
  pango_attr_list_unref(list);
  return layout;
}

}  // namespace pangotext
}  // namespace ui

RUXI_STATELESS(TextBackends, "fonts and the measuring context made once");
