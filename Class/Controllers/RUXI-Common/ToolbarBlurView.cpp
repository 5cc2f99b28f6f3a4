/*
 * Paints a toolbar that has no superview as this view's own backdrop. Layout matches the toolbar's
 * frame to the bounds, and drawRect renders it into the view's context.
 */
#include "Class/Controllers/RUXI-Common/ToolbarBlurView.h"

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Toolbar.h"

ToolbarBlurView::ToolbarBlurView(const ui::Rect& frame) : ui::View(frame) { setup(); }

void ToolbarBlurView::setup() {
  setClipsToBounds(true);
  if (!toolbar_) toolbar_ = std::make_shared<ui::Toolbar>(bounds());
}

void ToolbarBlurView::setBlurTintColor(ui::ColorRef color) {
  toolbar_->setBarTintColor(std::move(color));
  setNeedsDisplay();
}

void ToolbarBlurView::layoutSubviews() {
  ui::View::layoutSubviews();
  toolbar_->setFrame(bounds());
  setNeedsDisplay();
}

void ToolbarBlurView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  // No parent view lays the toolbar out, so pending layout is run before painting.
  toolbar_->layoutIfNeeded();
  context.save();
  context.translate(-bounds().x(), -bounds().y());
  ui::Renderer::paint(*toolbar_, context);
  context.restore();
}
