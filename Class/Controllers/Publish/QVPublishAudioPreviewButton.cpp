#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"

#include <cmath>

#include "Platform/Foundation/Format.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {
constexpr double kBigMark = 64;
constexpr double kSmallMark = 28;
}  // namespace

QVPublishAudioPreviewButton::QVPublishAudioPreviewButton(const ui::Rect& frame, long type)
    : ui::Button(frame, ui::ButtonType::Custom), type_(type), showType_(type) {
  strip_ = std::make_shared<ui::View>(ui::Rect{});
  strip_->setBackgroundColor(ui::Color::gray(0, 0.55));
  strip_->setUserInteractionEnabled(false);
  addSubview(strip_);
  markView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  markView_->setUserInteractionEnabled(false);
  addSubview(markView_);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  titleLabel_->setFont(ui::Font::systemFont(13));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  strip_->addSubview(titleLabel_);
  durationLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  durationLabel_->setFont(ui::Font::systemFont(12));
  durationLabel_->setTextColor(ui::Color::whiteColor());
  durationLabel_->setBackgroundColor(ui::Color::clearColor());
  durationLabel_->setTextAlignment(ui::TextAlignment::Right);
  strip_->addSubview(durationLabel_);
  // The button's own handler; it cannot outlive the button.
  addTarget(
      nullptr, "pressed:", [this](const fnd::ObjectRef& sender) { pressed(sender); }, ui::ControlEvent::TouchUpInside);
  setShowType(type);
}

std::shared_ptr<QVPublishAudioPreviewButton> QVPublishAudioPreviewButton::initWithFrameType(const ui::Rect& frame,
                                                                                            long type) {
  return std::make_shared<QVPublishAudioPreviewButton>(frame, type);
}

void QVPublishAudioPreviewButton::setShowType(long type) {
  showType_ = type;
  strip_->setHidden(type != 2);
  updateMark();
  setNeedsLayout();
}

void QVPublishAudioPreviewButton::setDuration(double seconds) {
  duration_ = seconds;
  const long whole = std::lround(std::max(0.0, seconds));
  durationLabel_->setText(fnd::format("%ld:%02ld", whole / 60, whole % 60));
}

void QVPublishAudioPreviewButton::injectMiniTitle(const std::optional<std::string>& title) {
  miniTitle_ = title.value_or("");
  titleLabel_->setText(miniTitle_);
}

void QVPublishAudioPreviewButton::setPlayingPaused(bool playing, bool paused) {
  playing_ = playing;
  paused_ = paused;
  updateMark();
}

void QVPublishAudioPreviewButton::updateMark() {
  const double side = showType_ == 2 ? kSmallMark : kBigMark;
  std::string name = playing_ ? "publish_preview_pause" : "publish_preview_play";
  if (side == kBigMark) name += "_big";
  markView_->setImage(ui::Image::imageNamed(name));
  markView_->setHidden(showType_ == 1 && playing_);
}

void QVPublishAudioPreviewButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Size size = bounds().size;
  if (showType_ == 2) {
    strip_->setFrame({0, size.height - kStripHeight, size.width, kStripHeight});
    markView_->setFrame({8, size.height - kStripHeight + (kStripHeight - kSmallMark) / 2, kSmallMark, kSmallMark});
    titleLabel_->setFrame({8 + kSmallMark + 8, 0, size.width - 8 - kSmallMark - 8 - 60, kStripHeight});
    durationLabel_->setFrame({size.width - 60, 0, 52, kStripHeight});
  } else {
    markView_->setFrame({(size.width - kBigMark) / 2, (size.height - kBigMark) / 2, kBigMark, kBigMark});
  }
}

void QVPublishAudioPreviewButton::pressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(playing_, paused_);
}
