// AppCustomSetting: application-wide settings of the second screen family: the
// three colours its navigation-controller style asks for, and the upload hook of
// its usage log. Class operations only.
#pragma once

#include <memory>

namespace ui {
class Color;
}

class AppCustomSetting {
 public:
  // 0.98, 0.98, 0.98, opaque.
  static std::shared_ptr<ui::Color> ZMMainColor();
  // 53, 40, 40, opaque (the colour of ruxiBlackColor).
  static std::shared_ptr<ui::Color> ZMHighlightColor();
  // The brand red (ruxiRedColor).
  static std::shared_ptr<ui::Color> ZMMainTextColor();
  // The upload hook of the second family's usage log: does nothing.
  static void uploadGatherLog() {}
};
