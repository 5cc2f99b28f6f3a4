/*
 * Builds a transparent strip with a back arrow and a shadow image once, in the constructor; after
 * that only transparency changes, and the owner drives it with one number.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVFeedDetailNavToolBar::QVFeedDetailNavToolBar(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  const double h = bounds().height();
  // At y = h the 8 point strip lies wholly below the bar's own bounds, so it would vanish if the
  // bar clipped its subviews.
  shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, h, UIDeviceTools::screenWidth(), 8});
  UIImageViewTheme::setThemeUIType(*shadowImageView_, "|Root|NavigationBar|ShadowImageView");
  shadowImageView_->setAlpha(0);

  backButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  backButton_->setImage(ui::Image::imageNamed("navi_arrow_white_left"), ui::ControlState::Normal);
  backButton_->setImage(ui::Image::imageNamed("navi_arrow_white_left_h"), ui::ControlState::Highlighted);
  backButton_->sizeToFit();
  UIViewTools::setLeft(*backButton_, 15);
  // Needs the height from sizeToFit. With h = 44 the arrow's lower edge lands at y = 32.
  UIViewTools::setBottom(*backButton_, h - 12);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*backButton_, {-20, -20, -20, -20});
  addSubview(backButton_);
  addSubview(shadowImageView_);
}

QVFeedDetailNavToolBar::~QVFeedDetailNavToolBar() = default;

void QVFeedDetailNavToolBar::addTarget(std::function<void(const fnd::ObjectRef&)> action) {
  backButton_->addTarget(nullptr, "backButtonPressed:", std::move(action), ui::ControlEvent::TouchUpInside);
}

// Shadow and background take the same value, so neither shows without the other; 0 restores the
// constructor's look.
void QVFeedDetailNavToolBar::updateUIWithAlpha(double alpha) {
  shadowImageView_->setAlpha(alpha);
  setBackgroundColor(ui::Color::gray(1, alpha));
}
