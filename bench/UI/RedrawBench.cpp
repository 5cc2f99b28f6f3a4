// Frame cost of a phone screen (375 x 667 points at scale 2) showing six
// timeline-like rows (photo, round avatar, two labels) in a scroll view: a
// full redraw, a 10-point scroll step, and beside them a raw cairo fill of a
// surface of the same size as the floor.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"

namespace {

// Compares the cost of updating a built screen with that of filling bare pixels. Each timeline
// benchmark builds its own screen and draws it once before timing, so the loop measures only
// updates of an existing frame. What differs is the change made before each update: everything
// marked as damaged, or the scroll offset moved.
constexpr double kScale = 2;

struct TimelineScreen {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ScrollView> scroll;

  TimelineScreen() {
    // Chosen before any label exists, since the setting is shared and not tied to one view.
    ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
    window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->setBackgroundColor(ui::Color::whiteColor());
    scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, 375, 603});
    scroll->setBackgroundColor(ui::Color::rgb(0.95, 0.95, 0.95, 1));
    // The content is 840 points high in a view of 603, which leaves 237 to scroll; the scroll
    // benchmark's largest offset, 200, stays within that.
    scroll->setContentSize({375, 6 * 140});
    window->addSubview(scroll);
    for (int i = 0; i < 6; ++i) {
      // Rows are 136 high at a step of 140, so 4 points of the grey background show between them.
      auto row = std::make_shared<ui::View>(ui::Rect{0, i * 140.0, 375, 136});
      row->setBackgroundColor(ui::Color::whiteColor());
      auto photo = std::make_shared<ui::ImageView>(ui::Image::filled({640, 640}, 0.2 + 0.1 * i, 0.4, 0.7, 1));
      photo->setFrame({255, 8, 112, 112});
      photo->setContentMode(ui::ContentMode::ScaleAspectFill);
      row->addSubview(photo);
      auto avatar = std::make_shared<ui::ImageView>(ui::Image::filled({160, 160}, 0.9, 0.3, 0.2, 1));
      avatar->setFrame({12, 12, 44, 44});
      // Half of the 44-point side, which makes the square a circle; clipping is needed for the
      // image to be cut to it.
      avatar->layer().setCornerRadius(22);
      avatar->setClipsToBounds(true);
      row->addSubview(avatar);
      auto name = std::make_shared<ui::Label>(ui::Rect{66, 14, 180, 20});
      name->setText("用户名 " + std::to_string(i));
      row->addSubview(name);
      auto caption = std::make_shared<ui::Label>(ui::Rect{66, 40, 180, 40});
      caption->setNumberOfLines(2);
      caption->setText("一段配着声音的照片说明，第 " + std::to_string(i) + " 条");
      caption->setTextColor(ui::Color::rgb(0.45, 0.45, 0.45, 1));
      row->addSubview(caption);
      scroll->addSubview(row);
    }
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 64});
    bar->setBackgroundColor(ui::Color::rgb(0.97, 0.97, 0.97, 1));
    window->addSubview(bar);
  }
};

void BM_RawCairoFill(benchmark::State& state) {
  // 375 x 667 points at scale 2, the pixel size of the window in the other benchmarks.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
  cairo_t* cr = cairo_create(s);
  double shade = 0;
  for (auto _ : state) {
    shade = shade > 0.5 ? 0 : shade + 0.01;
    cairo_set_source_rgb(cr, shade, 0.5, 0.5);
    cairo_paint(cr);
    cairo_surface_flush(s);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void BM_FullRedrawTimeline(benchmark::State& state) {
  TimelineScreen screen;
  ui::FrameBuffer fb;
  fb.update(*screen.window, kScale);
  for (auto _ : state) {
    // Nothing in the window changes between passes, so this call is what asks for a full repaint.
    fb.damageAll();
    fb.update(*screen.window, kScale);
  }
}

void BM_ScrollStep10Timeline(benchmark::State& state) {
  TimelineScreen screen;
  ui::FrameBuffer fb;
  fb.update(*screen.window, kScale);
  double y = 0;
  int64_t pixels = 0;
  for (auto _ : state) {
    // Runs 10, 20, up to 200, then back to 0, so one step in 21 is a jump of 200 points and counts
    // in the average.
    y = y >= 200 ? 0 : y + 10;
    screen.scroll->setContentOffset({0, y});
    fb.update(*screen.window, kScale);
    pixels += fb.lastDamagedPixels();
  }
  // kAvgIterations divides the sum by the passes. For scale, the whole scroll view is 750 x 1206 =
  // 904500 pixels.
  state.counters["pixels_per_step"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_RawCairoFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedrawTimeline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep10Timeline)->Unit(benchmark::kMicrosecond);
