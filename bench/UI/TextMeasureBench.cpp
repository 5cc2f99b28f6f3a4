// Measuring feed captions (the height of every cell depends on it).
// Compares the program's pango backend (our line breaking over pango advances)
// with a raw wrapped pango layout of the same text and width, and with the
// fixed-metrics backend that tests use.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "Platform/UI/Font.h"
#include "Platform/UI/TextMeasurer.h"

namespace {

const std::vector<std::string>& captions() {
  static const std::vector<std::string> c = {
      // CJK only, about 70 characters.
      "今天在公园里听到一段特别好听的鸟叫声，录下来分享给大家，希望你们也能感受到春天的气息和大自然的美好，周末愉快！",
      // Mixed Chinese, Latin words, digits and an emoji.
      "周末去了 Livehouse 看 The Cranberries 的致敬演出，现场 2000 多人一起合唱 Zombie 😀 太震撼了 #音乐现场 #live",
      // Short.
      "晚安，明天见",
  };
  return c;
}

void measure(benchmark::State& state, ui::TextMeasurer::Backend backend) {
  ui::TextMeasurer::useBackend(backend);
  auto font = ui::Font::systemFont(15);
  auto& m = ui::TextMeasurer::current();
  const auto& text = captions()[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    ui::Size s = m.boundingSize(text, *font, {290, 10000});
    benchmark::DoNotOptimize(s);
  }
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
}

void BM_MeasureCaptionPango(benchmark::State& state) { measure(state, ui::TextMeasurer::Backend::Pango); }
void BM_MeasureCaptionFixed(benchmark::State& state) { measure(state, ui::TextMeasurer::Backend::Fixed); }

// The reference: one pango layout wrapped at the same width.
void BM_MeasureCaptionRawPango(benchmark::State& state) {
  PangoContext* ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, ui::systemFontFamily().c_str());
  pango_font_description_set_absolute_size(desc, 15 * PANGO_SCALE);
  const auto& text = captions()[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, 290 * PANGO_SCALE);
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

}  // namespace

BENCHMARK(BM_MeasureCaptionPango)->DenseRange(0, 2);
BENCHMARK(BM_MeasureCaptionRawPango)->DenseRange(0, 2);
BENCHMARK(BM_MeasureCaptionFixed)->DenseRange(0, 2);
