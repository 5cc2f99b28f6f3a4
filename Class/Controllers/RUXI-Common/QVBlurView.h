// QVBlurView: the translucent blurred backdrop (see ToolbarBlurView).
#pragma once

#include "Class/Controllers/RUXI-Common/ToolbarBlurView.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVBlurView : public ToolbarBlurView {
 public:
  explicit QVBlurView(const ui::Rect& frame = {}) : ToolbarBlurView(frame) {}
  RUXI_CLASS(QVBlurView, ToolbarBlurView)
};
