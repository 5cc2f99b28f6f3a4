// ToolbarBlurView: a backdrop that shows the system's translucent blur by
// keeping a toolbar at the bottom of its drawing (the toolbar is not a
// subview); the toolbar follows the view's size in every layout pass. Clips to
// its bounds. QVBlurView and HJBlurView are this view under their families'
// names.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Toolbar;
}

class ToolbarBlurView : public ui::View {
 public:
  RUXI_CLASS(ToolbarBlurView, ui::View)

  const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
  // The toolbar's bar tint.
  void setBlurTintColor(ui::ColorRef color);

  void layoutSubviews() override;
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 protected:
  explicit ToolbarBlurView(const ui::Rect& frame);

 private:
  void setup();
  std::shared_ptr<ui::Toolbar> toolbar_;
};
