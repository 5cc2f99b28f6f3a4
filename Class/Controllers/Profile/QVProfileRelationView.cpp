/*
 * Shows how the viewer stands to a person and turns taps on its two buttons into delegate calls. A
 * person item goes in through setUIWithPersonItem, which picks an icon and a caption and hands
 * them to updateButton. That method sizes the state button to its caption, then the bar around
 * both buttons, so the bar's width changes with the relation. The delegate is held weakly, and a
 * tap after it is gone does nothing.
 */
#include "Class/Controllers/Profile/QVProfileRelationView.h"

#include "Class/Controllers/RUXI-Common/UIImageView+HitTestEdgeInsets.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVProfileRelationView::QVProfileRelationView(const ui::Rect& frame) : ui::ImageView(frame) {
  // The bar itself must accept touches, or its two button subviews would get none.
  setUserInteractionEnabled(true);
  UIImageViewHitTestEdgeInsets::setHitTestEdgeInsets(*this, {-15, 0, -10, -10});
  const double w = frame.size.width;
  const double h = frame.size.height;

  operationButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, w - 35, h});
  auto back = ui::Image::imageNamed("profile_operation_back");
  operationButton_->setBackgroundImage(back ? back->resizable({2, 3, 2, 3}, ui::Image::ResizingMode::Stretch) : nullptr,
                                       ui::ControlState::Normal);
  operationButton_->setHitTestEdgeInsets({-10, 0, -10, 0});
  operationButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  operationButton_->titleLabel()->setFont(ui::Font::boldSystemFont(12));
  operationButton_->addTarget(
      nullptr, "operationButtonPressed", [this](const fnd::ObjectRef&) { operationButtonPressed(); },
      ui::ControlEvent::TouchUpInside);

  pmButton_ = std::make_shared<ui::Button>(ui::Rect{w - 30, 0, 30, h});
  pmButton_->setHitTestEdgeInsets({-10, 0, -10, -10});
  pmButton_->setImage(ui::Image::imageNamed("profile_pm"), ui::ControlState::Normal);
  pmButton_->addTarget(
      nullptr, "pmButtonPressed", [this](const fnd::ObjectRef&) { pmButtonPressed(); },
      ui::ControlEvent::TouchUpInside);

  addSubview(operationButton_);
  addSubview(pmButton_);
}

// The first match wins: a mutual follow is tested before a plain one, and blocking shows just for
// a person who is not followed. A null person gets the follow caption.
void QVProfileRelationView::setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  if (person && person->isFollowedBoth())
    updateButton(*operationButton_, "profile_followboth", "相互关注");
  else if (person && person->followed())
    updateButton(*operationButton_, "profile_followed", "已关注");
  else if (person && person->blocking())
    updateButton(*operationButton_, "", "解除黑名单");
  else
    updateButton(*operationButton_, "profile_unfollow", "关注");
}

void QVProfileRelationView::updateButton(ui::Button& button, const std::string& imageName, const std::string& title) {
  auto image = imageName.empty() ? nullptr : ui::Image::imageNamed(imageName);
  button.setImage(image, ui::ControlState::Normal);
  button.setImage(image, ui::ControlState::Highlighted);
  const bool hasText = !fnd::trimWhitespaceAndNewlines(title).empty();
  button.setImageEdgeInsets(hasText ? ui::EdgeInsets{} : ui::EdgeInsets{0, 0, 1, 1});
  button.setTitle(title, ui::ControlState::Normal);
  button.setTitleEdgeInsets(image ? ui::EdgeInsets{0, 4, 0, -2} : ui::EdgeInsets{0, -1, 0, 0});
  // Measured with the title label's font, so the constructor sets that font before a caption
  // arrives.
  const double titleWidth =
      NSStringVyLabelHeight::realSizeWithFontConstrainedToSize(title, button.titleLabel()->font(), {300, 10000}).width;
  UIViewTools::setWidth(button, (image ? 16 : 0) + titleWidth + 16);
  // The order matters: the bar's width needs the button's new width, and the message button's
  // right edge needs the bar's. With an icon and a 36 wide caption the button is 16 + 36 + 16 =
  // 68, the bar 68 + 30 + 5 = 103, and the message button starts at 73.
  UIViewTools::setWidth(*this, UIViewTools::width(button) + UIViewTools::width(*pmButton_) + 5);
  UIViewTools::setRight(*pmButton_, UIViewTools::width(*this));
}

void QVProfileRelationView::operationButtonPressed() {
  if (auto d = delegate()) d->qvProfileRelationViewDelegateOperationButtonPressed();
}

void QVProfileRelationView::pmButtonPressed() {
  if (auto d = delegate()) d->qvProfileRelationViewDelegatePMButtonPressed();
}
