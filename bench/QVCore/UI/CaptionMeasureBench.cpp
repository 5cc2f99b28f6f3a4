// Feed-caption heights as the list cells compute them: by UI type (the theme
// lookup of the caption type, its font, the confined bounding box, rounding up)
// and by font, with the pango backend; CJK and mixed captions of one line up to
// about fifty. The reference is one raw pango layout of the same text wrapped at
// the same width: what it costs pango alone to break and size the text.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "Platform/UI/Font.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

namespace {

constexpr const char* kCaptionType = "|Root|Feeds|PostFeedCaptionLabel";
constexpr double kCellWidth = 290;

// Argument: 0 CJK, 1 mixed; second argument: repeats of the sentence (1 is one
// or two lines, 24 is about fifty).
std::string caption(int64_t kind, int64_t repeats) {
  const char* sentence = kind == 0 ? "今天在公园里听到一段特别好听的鸟叫声，录下来分享给大家。"
                                   : "周末看了 The Cranberries 的致敬演出，2000 多人合唱 Zombie 😀 #live ";
  std::string s;
  for (int64_t i = 0; i < repeats; ++i) s += sentence;
  return s;
}

void BM_CaptionHeightByType(benchmark::State& state) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  std::string text = caption(state.range(0), state.range(1));
  for (auto _ : state) {
    double h = NSStringTheme::heightWithThemeUITypeConstrainedWidth(text, kCaptionType, kCellWidth);
    benchmark::DoNotOptimize(h);
  }
}

void BM_CaptionHeightByFont(benchmark::State& state) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  std::string text = caption(state.range(0), state.range(1));
  ui::FontRef font = UIFontTheme::fontWithThemeUIType(kCaptionType);
  for (auto _ : state) {
    double h = NSStringVyLabelHeight::heightWithFontConstrainedWidth(text, font, kCellWidth);
    benchmark::DoNotOptimize(h);
  }
}

void BM_CaptionHeightRawPango(benchmark::State& state) {
  std::string text = caption(state.range(0), state.range(1));
  ui::FontRef font = UIFontTheme::fontWithThemeUIType(kCaptionType);
  PangoContext* ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, ui::systemFontFamily().c_str());
  pango_font_description_set_absolute_size(desc, font->pointSize() * PANGO_SCALE);
  for (auto _ : state) {
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, static_cast<int>(kCellWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    benchmark::DoNotOptimize(h);
    g_object_unref(layout);
  }
  pango_font_description_free(desc);
  g_object_unref(ctx);
}

void captionArgs(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int repeats : {1, 4, 24}) b->Args({kind, repeats});
}

}  // namespace

BENCHMARK(BM_CaptionHeightByType)->Apply(captionArgs);
BENCHMARK(BM_CaptionHeightByFont)->Apply(captionArgs);
BENCHMARK(BM_CaptionHeightRawPango)->Apply(captionArgs);
