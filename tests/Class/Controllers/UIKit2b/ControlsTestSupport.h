// Shared pieces of the control suites: the themed fixture, an event counter and
// pixel helpers for rendered views.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Renderer.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

namespace controlstest {

class ControlsTest : public themetest::ThemeTest {};

// Counts the control events a control sends, per event bit.
struct EventCounter {
  explicit EventCounter(ui::Control& control, uint32_t events = ui::ControlEvent::AllEvents) {
    // The counts outlive the counter: the control may send after the test.
    for (uint32_t bit = 1; bit != 0 && bit <= events; bit <<= 1) {
      if (!(events & bit)) continue;
      control.addTarget(
          nullptr, "count" + std::to_string(bit), [counts = counts, bit](const fnd::ObjectRef&) { ++(*counts)[bit]; },
          bit);
    }
  }
  int operator[](uint32_t bit) const {
    auto it = counts->find(bit);
    return it == counts->end() ? 0 : it->second;
  }
  std::shared_ptr<std::map<uint32_t, int>> counts = std::make_shared<std::map<uint32_t, int>>();
};

// The view painted at scale 1.
inline ui::ImageRef paint(ui::View& view) { return ui::Renderer::render(view, 1); }

}  // namespace controlstest
