/*
 * Lays out the bar once, in its constructor, from the frame it is given, and turns presses of its
 * two buttons into calls of stored blocks. A press climbs from the button through its superviews
 * to the bar, then calls the bar's click method, which runs the matching block if there is one.
 * The blocks may be set after construction, since they are looked up at the press.
 */
#include "Class/Controllers/Feeds/QVRecommendIntroView.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// A button's action: the bar is found from the button (it is still being made
// when the buttons are wired).
ui::ActionFn recommendIntroAction(void (QVRecommendIntroView::*method)()) {
  // Captures only the method, so a button, which the bar owns, holds no reference back to the bar.
  // A sender that is no view, or sits in no such bar, does nothing.
  return [method](const fnd::ObjectRef& sender) {
    auto button = std::dynamic_pointer_cast<ui::View>(sender);
    for (auto v = button ? button->superview() : nullptr; v; v = v->superview()) {
      if (auto bar = std::dynamic_pointer_cast<QVRecommendIntroView>(v)) {
        ((*bar).*method)();
        return;
      }
    }
  };
}
}  // namespace

QVRecommendIntroView::QVRecommendIntroView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  const double h = frame.height();
  setBackgroundColor(ui::Color::rgb(235 / 255.0, 231 / 255.0, 230 / 255.0, 0.9));
  iconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, h / 2 - 19 / 2.0, 19, 19});
  UIImageViewTheme::setThemeUIType(*iconImageView_, "|Root|Introduction|RecommondIconImageView");
  const double iconCentre = iconImageView_->frame().midY();

  cancelButton_ = std::make_shared<ui::Button>(ui::Rect{w - 10 - 22, iconCentre - 11, 22, 22});
  UIButtonTheme::setThemeUIType(*cancelButton_, "|Root|Introduction|RecommondCancelButton");
  cancelButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  cancelButton_->addTarget(nullptr, "cancelButtonClick", recommendIntroAction(&QVRecommendIntroView::cancelButtonClick),
                           ui::ControlEvent::TouchUpInside);

  okButton_ = std::make_shared<ui::Button>(ui::Rect{cancelButton_->frame().x() - 10 - 52, iconCentre - 11.5, 52, 23});
  UIButtonTheme::setThemeUIType(*okButton_, "|Root|Introduction|RecommondOKButton");
  okButton_->setTitle("确定", 0);
  okButton_->addTarget(nullptr, "confirmButtonClick", recommendIntroAction(&QVRecommendIntroView::confirmButtonClick),
                       ui::ControlEvent::TouchUpInside);

  // Places are worked out from both edges inwards: at width 320 the close button starts at 288 and
  // the confirm button at 226, so the title spans 34 to 221, 5 points short of it.
  const double textLeft = iconImageView_->frame().maxX() + 5;
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, okButton_->frame().x() - 10 - (textLeft - 5), h});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|Introduction|RecommondLabel");
  titleLabel_->setText(kText);

  addSubview(iconImageView_);
  addSubview(titleLabel_);
  addSubview(okButton_);
  addSubview(cancelButton_);
}

// Both blocks are replaced together, so an empty one switches off the earlier block for that
// button.
void QVRecommendIntroView::addConfirmBlockCancelBlock(Block confirm, Block cancel) {
  confirmBlock_ = std::move(confirm);
  cancelBlock_ = std::move(cancel);
}

void QVRecommendIntroView::confirmButtonClick() {
  if (confirmBlock_) confirmBlock_(*this);
}

void QVRecommendIntroView::cancelButtonClick() {
  if (cancelBlock_) cancelBlock_(*this);
}
