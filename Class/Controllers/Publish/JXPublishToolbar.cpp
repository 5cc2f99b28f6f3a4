#include "Class/Controllers/Publish/JXPublishToolbar.h"

#include "Platform/UI/Animation.h"
#include "Platform/UI/Color.h"

namespace {
constexpr double kFadeDuration = 0.25;
}

JXPublishToolbar::JXPublishToolbar(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb(30 / 255.0, 30 / 255.0, 30 / 255.0));
  lineView_ = std::make_shared<ui::View>(ui::Rect{0, 0, frame.size.width, 1});
  lineView_->setBackgroundColor(ui::Color::gray(58 / 255.0));
  lineView_->setHidden(true);
  addSubview(lineView_);
}

void JXPublishToolbar::reloadToolbarWithObject(JXPublishToolbarComponentProvider& provider,
                                               const std::vector<ui::Point>& centers, bool lineViewShow) {
  if (centers.size() < 3) return;
  for (const auto& old : componentViews_) {
    if (old->superview().get() == this) old->removeFromSuperview();
  }
  componentViews_.clear();
  const std::shared_ptr<ui::View> views[] = {provider.publishToolbarLeftView(), provider.publishToolbarCenterView(),
                                             provider.publishToolbarRightView()};
  for (size_t i = 0; i < 3; ++i) {
    const auto& view = views[i];
    if (!view) continue;
    view->setCenter(centers[i]);
    view->setAlpha(0);
    addSubview(view);
    componentViews_.push_back(view);
    ui::View::animate(kFadeDuration, [view] { view->setAlpha(1); });
  }
  if (auto top = provider.publishToolbarTopView()) {
    top->setFrame({0, -top->frame().size.height, bounds().size.width, top->frame().size.height});
    addSubview(top);
    componentViews_.push_back(top);
  }
  lineView_->setHidden(!lineViewShow);
  bringSubviewToFront(lineView_);
}
