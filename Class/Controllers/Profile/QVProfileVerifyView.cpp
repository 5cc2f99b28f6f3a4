/*
 * Lays out up to three verification marks in a row and fits the view's width to them. The
 * constructor creates the marks hidden and fixes their vertical centre; updateWithPersonItem then
 * chooses which to show and places them from left to right.
 */
#include "Class/Controllers/Profile/QVProfileVerifyView.h"

#include <cmath>

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVProfileVerifyView::QVProfileVerifyView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  // Rounded up to a whole point: a height of 25 gives 13, not 12.5.
  const double middle = std::ceil(frame.size.height / 2);

  ruxiVerifyButton_ = std::make_shared<ui::Button>(ui::Rect{});
  auto mark = ui::Image::imageNamed("verified_marker_small");
  ruxiVerifyButton_->setImage(mark, ui::ControlState::Normal);
  if (mark) UIViewTools::setSize(*ruxiVerifyButton_, mark->size());
  // Negative insets extend the touch area 10 points past each edge, as the mark itself is small.
  ruxiVerifyButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  UIViewTools::setMiddleY(*ruxiVerifyButton_, middle);
  ruxiVerifyButton_->setHidden(true);

  sinaVerifyImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("profile_verified_weibo"));
  UIViewTools::setMiddleY(*sinaVerifyImageView_, middle);
  sinaVerifyImageView_->setHidden(true);
  qqWeiboVerifyImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("profile_verified_qqweibo"));
  UIViewTools::setMiddleY(*qqWeiboVerifyImageView_, middle);
  qqWeiboVerifyImageView_->setHidden(true);

  addSubview(ruxiVerifyButton_);
  addSubview(sinaVerifyImageView_);
  addSubview(qqWeiboVerifyImageView_);
}

void QVProfileVerifyView::addTargetRuxiVerifyAction(const fnd::ObjectRef& target, ui::ActionFn action) {
  ruxiVerifyButton_->addTarget(target, "ruxiVerifyAction", std::move(action), ui::ControlEvent::TouchUpInside);
}

// The microblog switch is read only here, so a change to it shows at the next update. A null
// person hides all the marks and leaves a width of 5.
void QVProfileVerifyView::updateWithPersonItem(const std::shared_ptr<QVPersonItem>& person) {
  const bool verified = person && person->verified();
  const bool weibo = showsMicroblogMarks_ && person && person->verifiedByWeibo();
  const bool qqWeibo = showsMicroblogMarks_ && person && person->verifiedByQQWeibo();
  ruxiVerifyButton_->setHidden(!verified);
  sinaVerifyImageView_->setHidden(!weibo);
  qqWeiboVerifyImageView_->setHidden(!qqWeibo);
  // x is the left edge of the next mark. With an own mark 14 wide and a weibo icon 16 wide, the
  // icon goes to 19 and the final width is 40, trailing gap included.
  double x = verified ? UIViewTools::width(*ruxiVerifyButton_) + 5 : 5;
  if (weibo) {
    UIViewTools::setLeft(*sinaVerifyImageView_, x);
    x += UIViewTools::width(*sinaVerifyImageView_) + 5;
  }
  if (qqWeibo) {
    UIViewTools::setLeft(*qqWeiboVerifyImageView_, x);
    x += UIViewTools::width(*qqWeiboVerifyImageView_) + 5;
  }
  UIViewTools::setWidth(*this, x);
}
