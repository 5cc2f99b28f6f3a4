// Styling a label by a UI type whose settings come through three "Super" levels
// (|Root|Feeds|DateLabel -> SmallGrayLabel -> GrayLabel -> Label):
//  - cold: the theme's resolved types are forgotten before each application, so
//    every one walks the path and merges the three parents;
//  - warm: the type resolved before; the application reads and sets every key;
//  - same type: a label that already has the type (the skip every layout pass hits).
// The reference sets the same eleven label properties by hand.
#include <benchmark/benchmark.h>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/FWTheme.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kType = "|Root|Feeds|DateLabel";

fnd::Value themeFile() {
  static const fnd::Value file = fnd::readPropertyListFile(fnd::Bundle::main().pathForResource("RUXITheme", "plist"));
  return file;
}

void BM_ThemeApplyCold(benchmark::State& state) {
  auto center = FWThemeCenter::getInstance();
  fnd::Value file = themeFile();
  if (!file.isDict()) state.SkipWithError("no theme file");
  for (auto _ : state) {
    center->theme()->setSettingsDict(file);  // forgets every resolved type
    ui::Label label;
    UILabelTheme::setThemeUIType(label, kType);
    benchmark::DoNotOptimize(label.font());
  }
}

void BM_ThemeApplyWarm(benchmark::State& state) {
  auto center = FWThemeCenter::getInstance();
  center->theme()->setSettingsDict(themeFile());
  center->settingsOfThemeType(kType);
  for (auto _ : state) {
    ui::Label label;
    UILabelTheme::setThemeUIType(label, kType);
    benchmark::DoNotOptimize(label.font());
  }
}

void BM_ThemeApplySameType(benchmark::State& state) {
  auto center = FWThemeCenter::getInstance();
  center->theme()->setSettingsDict(themeFile());
  ui::Label label;
  UILabelTheme::setThemeUIType(label, kType);
  for (auto _ : state) {
    UILabelTheme::setThemeUIType(label, kType);
    benchmark::DoNotOptimize(label.themeType());
  }
}

void BM_LabelStyledByHand(benchmark::State& state) {
  for (auto _ : state) {
    ui::Label label;
    label.setBackgroundColor(ui::Color::clearColor());
    label.setTextColor(UIColorRUXI::ruxiDarkGrayColor());
    label.setHighlightedTextColor(UIColorRUXI::ruxiDarkGrayColor());
    label.setShadowColor(ui::Color::clearColor());
    label.setShadowOffset({0, 0});
    label.setFont(ui::Font::systemFont(11));
    label.setTextAlignment(ui::TextAlignment::Right);
    label.setLineBreakMode(ui::LineBreakMode::TruncateTail);
    label.setNumberOfLines(0);
    label.setThemeType(kType);
    benchmark::DoNotOptimize(label.font());
  }
}

}  // namespace

BENCHMARK(BM_ThemeApplyCold);
BENCHMARK(BM_ThemeApplyWarm);
BENCHMARK(BM_ThemeApplySameType);
BENCHMARK(BM_LabelStyledByHand);
