/*
 * Extends the play button with a picture of its own and a theme type that depends on length.
 * setAudioLength derives level_ and setThemeUIType reads it, so the length has to be set before
 * the type.
 */
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"

#include <string>

#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIImageView+Addition.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

QVAudioCommentButton::QVAudioCommentButton(const ui::Rect& frame) : QVAudioPlayButton(frame) {
  playImage_ = UIImageViewAddition::imageViewWithImageName("comment_audio_play_button");
  addSubview(playImage_);
  setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
}

long QVAudioCommentButton::buttonWidthWithAudioLength(long seconds) { return seconds * 20 / 30 + 64; }

void QVAudioCommentButton::setAudioLength(long seconds) {
  if (seconds == audioLength()) return;
  QVAudioPlayButton::setAudioLength(seconds);
  level_ = seconds / 30;
}

void QVAudioCommentButton::setThemeUIType(std::string_view type) {
  // A 65 s audio has level 65 / 30 = 2, so "2" is appended to the type.
  const std::string leveled = std::string(type) + std::to_string(level_);
  FWThemeCenter::getInstance()->setButtonWithThemeUIType(*this, leveled);
  UIViewTheme::setThemeType(*this, leveled);
  const ui::Rect spinner = spinnerFrame();
  // Starts 24 points before the right edge at full height, keeping the spinner's width; it uses
  // the current bounds, so a later width change does not move it.
  setSpinnerFrame({bounds().width() - 24, 0, spinner.width(), bounds().height()});
  setNeedsLayout();
}

void QVAudioCommentButton::updateWithPlayerState(unsigned long state) {
  QVAudioPlayButton::updateWithPlayerState(state);
  playImage_->setHidden(state == 1 || state == 2);
}

void QVAudioCommentButton::layoutSubviews() {
  QVAudioPlayButton::layoutSubviews();
  UIViewTools::setTop(*playImage_, 9);
  UIViewTools::setRight(*playImage_, bounds().width() - 10);
  // Keeps the picture above whatever the base layout has put in front.
  bringSubviewToFront(playImage_);
}
