/*
 * Builds the button's views once, in the constructor, and from then on only shows, hides, fades,
 * fills and moves them. Player reports set playing_ and paused_ first and then adjust the views; a
 * touch goes the other way, through playButtonTouched to the delegate, and changes no flag here.
 * tipShowing_ is a separate state that playerDidStop consults, so that a stop does not wipe out a
 * loading tip. The mini views exist only when the view was made with type 2, and a bare view has
 * none at all, so built() or the pointer is tested before use.
 */
#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/RUXI-Common/QVProgressView.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr double kPreviewTimeRow = 20;
constexpr double kPreviewMiniBar = 55;
// The marks and texts carry no shadow: the kit's shadows follow a view's box,
// not its drawing, and would frame them in dark squares.

std::shared_ptr<ui::Label> previewTimeLabel(const ui::Rect& frame, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(10));
  label->setTextColor(UIColorRUXI::ruxiMTWhiteAlpha5Color());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

// The order of the addSubview calls is the stacking order: the hit area lies over the large face
// and the line, and the time row and the mini bar lie over the hit area.
QVPublishAudioPreviewButton::QVPublishAudioPreviewButton(const ui::Rect& frame, long type)
    : ui::View(frame), showType_(type) {
  const double w = std::floor(frame.width());
  const double h = std::floor(frame.height());
  const double lineTop = type == 1 ? h - 2 : h - 22;

  // The large face.
  bigContainerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, lineTop});
  bigContainerView_->setUserInteractionEnabled(false);
  addSubview(bigContainerView_);
  maskImageView_ = std::make_shared<ui::View>(bigContainerView_->bounds());
  maskImageView_->setBackgroundColor(ui::Color::gray(0, 0.5));
  bigContainerView_->addSubview(maskImageView_);
  playButtonImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("pub_share_preview_button"));
  const ui::Rect container = bigContainerView_->bounds();
  playButtonImageView_->setCenter({container.width() / 2 + 7, container.height() / 2});
  bigContainerView_->addSubview(playButtonImageView_);
  // Left without a size; setDuration measures the text and places the label under the play mark.
  durationLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  durationLabel_->setFont(ui::Font::systemFont(20));
  durationLabel_->setTextColor(ui::Color::whiteColor());
  durationLabel_->setBackgroundColor(ui::Color::clearColor());
  bigContainerView_->addSubview(durationLabel_);
  activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
  activityIndicator_->setCenter({w / 2, h / 2});
  activityIndicator_->setHidesWhenStopped(true);
  bigContainerView_->addSubview(activityIndicator_);
  // Centred by hand with a fixed width of 200: at a width of 320 it starts at x = 60.
  loadingTipLabel_ = std::make_shared<ui::Label>(ui::Rect{std::floor((w - 200) / 2), std::floor(h / 2 + 20), 200, 100});
  loadingTipLabel_->setFont(ui::Font::boldSystemFont(16));
  loadingTipLabel_->setTextColor(ui::Color::whiteColor());
  loadingTipLabel_->setBackgroundColor(ui::Color::clearColor());
  loadingTipLabel_->setTextAlignment(ui::TextAlignment::Center);
  loadingTipLabel_->setNumberOfLines(0);
  loadingTipLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  loadingTipLabel_->setHidden(true);
  bigContainerView_->addSubview(loadingTipLabel_);

  // The progress line over its track.
  progressBgView_ = std::make_shared<ui::View>(ui::Rect{0, lineTop, w, 2});
  progressBgView_->setBackgroundColor(UIColorRUXI::ruxiLightGrayColor());
  progressBgView_->setUserInteractionEnabled(false);
  addSubview(progressBgView_);
  progressBar_ = std::make_shared<QVProgressView>(ui::Rect{0, lineTop, w, 2});
  progressBar_->setUserInteractionEnabled(false);
  // The line stays invisible until a player report raises its alpha; the track behind it can be
  // seen before that.
  progressBar_->setAlpha(0);
  addSubview(progressBar_);

  // The hit area of the large face.
  maskButton_ = std::make_shared<ui::Button>(bounds(), ui::ButtonType::Custom);
  maskButton_->setBackgroundColor(ui::Color::clearColor());
  // Handlers of the button's own subviews cannot outlive it.
  maskButton_->addTarget(
      nullptr, "playButtonTouched:", [this](const fnd::ObjectRef&) { playButtonTouched(); },
      ui::ControlEvent::TouchUpInside);
  addSubview(maskButton_);

  // The time row.
  timeLabelContainerView_ = std::make_shared<ui::View>(ui::Rect{0, h - kPreviewTimeRow, w, kPreviewTimeRow});
  timeLabelContainerView_->setBackgroundColor(UIColorRUXI::publishBlackColor());
  playedTimeLabel_ = previewTimeLabel({5, 0, 35, kPreviewTimeRow}, ui::TextAlignment::Left);
  playedTimeLabel_->setText("00:00");
  timeLabelContainerView_->addSubview(playedTimeLabel_);
  totalTimeLabel_ = previewTimeLabel({w - 5 - 35, 0, 35, kPreviewTimeRow}, ui::TextAlignment::Right);
  timeLabelContainerView_->addSubview(totalTimeLabel_);
  addSubview(timeLabelContainerView_);

  // The mini face.
  if (type == 2) {
    miniContainerView_ = std::make_shared<ui::View>(ui::Rect{0, h - 77, w, kPreviewMiniBar});
    miniBgView_ = std::make_shared<ui::View>(miniContainerView_->bounds());
    miniBgView_->setBackgroundColor(ui::Color::gray(0, 0.5));
    miniContainerView_->addSubview(miniBgView_);
    miniPlayButton_ =
        std::make_shared<ui::Button>(ui::Rect{10, (kPreviewMiniBar - 44) / 2, 44, 44}, ui::ButtonType::Custom);
    UIButtonTheme::setThemeUIType(*miniPlayButton_, "|Root|Feeds|HalfPostPlayButton");
    miniPlayButton_->addTarget(
        nullptr, "playButtonTouched:", [this](const fnd::ObjectRef&) { playButtonTouched(); },
        ui::ControlEvent::TouchUpInside);
    miniContainerView_->addSubview(miniPlayButton_);
    // The button spans x = 10 to 54, so the title starts at 64 and, at a width of 320, is 246
    // wide, which leaves a margin of 10 on the right.
    const double titleX = miniPlayButton_->frame().maxX() + 10;
    miniTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{titleX, 0, w - titleX - 10, kPreviewMiniBar});
    miniTitleLabel_->setFont(ui::Font::systemFont(14));
    miniTitleLabel_->setTextColor(ui::Color::whiteColor());
    miniTitleLabel_->setBackgroundColor(ui::Color::clearColor());
    miniContainerView_->addSubview(miniTitleLabel_);
    miniActivityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    miniActivityIndicator_->setFrame({0, 0, 20, 20});
    // The spinner takes the button's place while playerIsCaching keeps the button hidden.
    miniActivityIndicator_->setCenter(miniPlayButton_->center());
    miniActivityIndicator_->setHidesWhenStopped(true);
    miniContainerView_->addSubview(miniActivityIndicator_);
    addSubview(miniContainerView_);
    // The hit area spans the whole view; a view made with type 2 takes its presses through
    // miniPlayButton_ instead.
    maskButton_->setHidden(true);
  }
  // Has to come after the views are made, because it sets which face is hidden and moves the line
  // and its track.
  setShowType(type);
}

// Leaves bigContainerView_ null, which is what built() tests, and showType_ at 0.
QVPublishAudioPreviewButton::QVPublishAudioPreviewButton(const ui::Rect& frame, BareView) : ui::View(frame) {}

std::shared_ptr<QVPublishAudioPreviewButton> QVPublishAudioPreviewButton::initWithFrameType(const ui::Rect& frame,
                                                                                            long type) {
  return std::make_shared<QVPublishAudioPreviewButton>(frame, type);
}

// The type is stored even for a bare view or an unknown value. The mini face is not created here:
// a view made with another type shows only the time row and the raised line when switched to 2.
void QVPublishAudioPreviewButton::setShowType(long type) {
  showType_ = type;
  if (!built()) return;
  const double h = bounds().height();
  if (type == 1) {
    bigContainerView_->setHidden(false);
    if (miniContainerView_) miniContainerView_->setHidden(true);
    timeLabelContainerView_->setHidden(true);
    progressBar_->setFrame({0, h - 2, bounds().width(), 2});
    progressBgView_->setFrame(progressBar_->frame());
  } else if (type == 2) {
    bigContainerView_->setHidden(true);
    if (miniContainerView_) miniContainerView_->setHidden(false);
    timeLabelContainerView_->setHidden(false);
    progressBar_->setFrame({0, h - kPreviewTimeRow - 2, bounds().width(), 2});
    progressBgView_->setFrame(progressBar_->frame());
  }
}

// Empty when there is no mini face, since the title is kept nowhere but in its label.
std::string QVPublishAudioPreviewButton::miniTitle() const {
  return miniTitleLabel_ ? miniTitleLabel_->text() : std::string();
}

// The delegate is held weakly, so a press after it has gone does nothing. The flags are passed as
// they stand, and they change only when the player reports back.
void QVPublishAudioPreviewButton::playButtonTouched() {
  if (auto d = delegate()) d->publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(playing_, paused_);
}

// Swaps both image and theme, and does nothing without a mini face.
void QVPublishAudioPreviewButton::setMiniPlayButtonPlaying(bool playing) {
  if (!miniPlayButton_) return;
  if (playing) {
    miniPlayButton_->setImage(ui::Image::imageNamed("feeds_pause_btn"), ui::ControlState::Normal);
    miniPlayButton_->setImage(ui::Image::imageNamed("feeds_pause_btn"), ui::ControlState::Highlighted);
    UIButtonTheme::setThemeUIType(*miniPlayButton_, "|Root|Feeds|HalfPostPauseButton");
  } else {
    miniPlayButton_->setImage(ui::Image::imageNamed("feeds_play_btn"), ui::ControlState::Normal);
    UIButtonTheme::setThemeUIType(*miniPlayButton_, "|Root|Feeds|HalfPostPlayButton");
  }
  // Undoes the hiding done by playerIsCaching.
  miniPlayButton_->setHidden(false);
}

// Both pointers are tested because the mini spinner exists only in a view made with type 2.
void QVPublishAudioPreviewButton::stopSpinners() {
  if (activityIndicator_) activityIndicator_->stopAnimating();
  if (miniActivityIndicator_) miniActivityIndicator_->stopAnimating();
}

// Loading already counts as playing, so a press at this stage reports playing = true and paused =
// false. The flags are set before the built() test so that a bare view follows the player too.
void QVPublishAudioPreviewButton::playerIsCaching() {
  playing_ = true;
  paused_ = false;
  if (!built()) return;
  loadingTipLabel_->setHidden(true);
  progressBar_->setAlpha(1);
  maskImageView_->setHidden(false);
  maskImageView_->setAlpha(1);
  // Hidden outright rather than faded; playerDidPaused or playerDidStop has to unhide the mark and
  // the length again.
  playButtonImageView_->setHidden(true);
  durationLabel_->setHidden(true);
  activityIndicator_->startAnimating();
  if (miniActivityIndicator_) miniActivityIndicator_->startAnimating();
  if (miniPlayButton_) {
    UIButtonTheme::setThemeUIType(*miniPlayButton_, "|Root|Feeds|HalfPostPlayButton");
    miniPlayButton_->setHidden(true);
  }
}

// The dim layer, mark and length are only faded to alpha 0 here, not hidden, so a later pause or
// stop can fade them back in.
void QVPublishAudioPreviewButton::playerDidPlay() {
  playing_ = true;
  paused_ = false;
  if (!built()) return;
  stopSpinners();
  loadingTipLabel_->setHidden(true);
  ui::View::animate(kFade, [this] {
    progressBar_->setAlpha(1);
    maskImageView_->setAlpha(0);
    playButtonImageView_->setAlpha(0);
    durationLabel_->setAlpha(0);
  });
  setMiniPlayButtonPlaying(true);
}

void QVPublishAudioPreviewButton::playerDidPaused() {
  playing_ = false;
  paused_ = true;
  if (!built()) return;
  stopSpinners();
  loadingTipLabel_->setHidden(true);
  // Unhidden before the fade starts, because a hidden view draws nothing whatever its alpha; after
  // caching both are still hidden.
  playButtonImageView_->setHidden(false);
  durationLabel_->setHidden(false);
  ui::View::animate(kFade, [this] {
    progressBar_->setAlpha(1);
    maskImageView_->setAlpha(1);
    playButtonImageView_->setAlpha(1);
    durationLabel_->setAlpha(1);
  });
  setMiniPlayButtonPlaying(false);
}

// Returns to the idle look. While a loading tip is up, its spinner goes on and the play mark and
// length stay out of sight, so that they do not appear behind the tip; the flags, the line and the
// played time are reset all the same.
void QVPublishAudioPreviewButton::playerDidStop(bool animated) {
  playing_ = false;
  paused_ = false;
  if (!built()) return;
  if (!tipShowing_) stopSpinners();
  // One set of end values serves both paths, so the animated and the immediate stop finish in the
  // same state.
  auto changes = [this] {
    progressBar_->setProgress(0);
    progressBar_->setAlpha(0);
    maskImageView_->setAlpha(1);
    if (!tipShowing_) {
      playButtonImageView_->setAlpha(1);
      durationLabel_->setAlpha(1);
    }
  };
  maskImageView_->setHidden(false);
  if (!tipShowing_) {
    playButtonImageView_->setHidden(false);
    durationLabel_->setHidden(false);
  }
  if (animated) {
    ui::View::animate(kFade, changes);
  } else {
    changes();
  }
  if (miniPlayButton_) {
    UIButtonTheme::setThemeUIType(*miniPlayButton_, "|Root|Feeds|HalfPostPlayButton");
    miniPlayButton_->setHidden(false);
  }
  playedTimeLabel_->setText("00:00");
}

void QVPublishAudioPreviewButton::playerDidUpdateProgress(double progress) {
  if (!built()) return;
  progressBar_->setProgress(progress);
  // Rounded up like the total in setDuration, so both texts agree at the end: with a total of
  // 95.4, progress 0.5 gives 47.7 and shows as 48, and progress 1 gives 96, the same as the total.
  // Before setDuration the total is 0 and so is the result.
  const double played = std::ceil(totalDuration_ * progress);
  playedTimeLabel_->setText(NSStringRUXI::stringWithiPodMusicLength(static_cast<float>(played)));
  if (miniPlayButton_) miniPlayButton_->setHidden(false);
}

// A length of 600 is kept as 480, and 95.4 stays as it is. The large label gets the unrounded
// value, the time row the value rounded up.
void QVPublishAudioPreviewButton::setDuration(double seconds) {
  totalDuration_ = std::min(seconds, kLongestDuration);
  if (!built()) return;
  durationLabel_->setText(NSStringRUXI::stringWithRXAudioLength(totalDuration_));
  // The label must be fitted to its new text before its height is read below. With the mark ending
  // at y = 160 and a label 24 high, the centre falls at 176, which leaves a gap of 4.
  durationLabel_->sizeToFit();
  const ui::Rect mark = playButtonImageView_->frame();
  const double labelHeight = durationLabel_->bounds().height();
  durationLabel_->setCenter({bounds().width() / 2, mark.maxY() + 4 + labelHeight / 2});
  totalTimeLabel_->setText(NSStringRUXI::stringWithiPodMusicLength(static_cast<float>(std::ceil(totalDuration_))));
}

// Changes neither playing_ nor paused_. The tip lies in the large container, so it cannot be seen
// while the mini face is up.
void QVPublishAudioPreviewButton::displayLoadingTip(const std::string& tip) {
  tipShowing_ = true;
  if (!built()) return;
  activityIndicator_->startAnimating();
  loadingTipLabel_->setText(tip);
  loadingTipLabel_->setHidden(false);
  loadingTipLabel_->setAlpha(1);
  maskImageView_->setHidden(false);
  maskImageView_->setAlpha(1);
  playButtonImageView_->setHidden(true);
  durationLabel_->setHidden(true);
}

void QVPublishAudioPreviewButton::dismissLoadingTip() {
  // Cleared first because playerDidStop reads it: if it were still set, the spinner would keep
  // turning and the play mark would stay hidden.
  tipShowing_ = false;
  // With a sound playing or paused, the idle look must not be restored, so only the flag changes.
  if (playing_ || paused_ || !built()) return;
  loadingTipLabel_->setHidden(true);
  playerDidStop(true);
}

// No title clears the label; without a mini face the title is dropped, not kept for later.
void QVPublishAudioPreviewButton::injectMiniTitle(const std::optional<std::string>& title) {
  if (miniTitleLabel_) miniTitleLabel_->setText(title.value_or(""));
}
