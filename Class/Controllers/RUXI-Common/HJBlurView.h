// HJBlurView: the translucent blurred backdrop (see ToolbarBlurView).
#pragma once

#include "Class/Controllers/RUXI-Common/ToolbarBlurView.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJBlurView : public ToolbarBlurView {
 public:
  explicit HJBlurView(const ui::Rect& frame = {}) : ToolbarBlurView(frame) {}
  RUXI_CLASS(HJBlurView, ToolbarBlurView)
};
