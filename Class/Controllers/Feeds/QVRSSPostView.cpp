/*
 * Lays a button over the whole thumbnail and sets its theme and margins; QVRSSFeedCell later sets
 * its title and visibility.
 */
#include "Class/Controllers/Feeds/QVRSSPostView.h"

#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVRSSPostView::QVRSSPostView(const ui::Rect& frame) : QVTImageView(frame, false) {
  // Needed for the tap action that QVRSSFeedCell attaches to this view.
  setUserInteractionEnabled(true);
  playButton_ = std::make_shared<QVVerticalTextButton>(ui::Rect{0, 0, frame.width(), frame.height()});
  UIButtonTheme::setThemeUIType(*playButton_, "|Root|RSS|PostPlayButton");
  playButton_->setTextHeight(18);
  playButton_->setTopMargin(17);
  playButton_->setBottomMargin(20);
  addSubview(playButton_);
}
