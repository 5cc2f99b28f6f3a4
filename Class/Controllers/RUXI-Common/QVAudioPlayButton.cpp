/*
 * Turns a player state into what a play button shows: a themed face, a spinner, cycling wave
 * images or a bar indicator. setType fills the table of faces and the wave images, and
 * updateWithPlayerState reads that table, so a style must be set before the first state if a face
 * is to appear. The child views are created on first use.
 */
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"

#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// The faces of a style's states 0, 1 and 2; states 3 to 5 show the first.
struct QVAudioPlayButtonStyle {
  const char* play;
  const char* waiting;
  const char* pause;
};

constexpr QVAudioPlayButtonStyle kQVAudioPlayButtonStyles[6] = {
    {"|Root|Feeds|FeedPlayButton", "|Root|Feeds|FeedWaittingButton", "|Root|Feeds|FeedPauseButton"},
    {"|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE"},
    {"|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE", "|Root|Comment|PlayButtonE"},
    {"|Root|Feeds|HalfPostPlayButton", "|Root|Feeds|HalfPostWaittingButton", "|Root|Feeds|HalfPostPauseButton"},
    {"|Root|FeedDetail|FeedDetailPlayButton", "|Root|FeedDetail|FeedDetailWaittingButton",
     "|Root|FeedDetail|FeedDetailPauseButton"},
    {"|Root|FeedDetail|FeedDetailLargePlayButton", "|Root|FeedDetail|FeedDetailLargeWaittingButton",
     "|Root|FeedDetail|FeedDetailLargePauseButton"},
};

// The bar indicator of the feed style: where it stands in the button.
const ui::Rect kQVAudioPlayButtonBarsFrame{17, 10, 16, 20};

}  // namespace

QVAudioPlayButton::QVAudioPlayButton(const ui::Rect& frame, bool uglyOldStyle)
    : ui::Button(frame, ui::ButtonType::Custom), uglyOldStyle_(uglyOldStyle) {}

void QVAudioPlayButton::setType(unsigned long type) {
  if (type > 5) return;
  type_ = type;
  const auto& style = kQVAudioPlayButtonStyles[type];
  themes_ = {style.play, style.waiting, style.pause, style.play, style.play, style.play};
  // waveImageView() loads a default set of images when it makes the view, so the styles without
  // wave frames clear them explicitly; otherwise they would animate the small waves.
  if (type == 1)
    setWaveFrames({"audio_wave_small_1", "audio_wave_small_2", "audio_wave_middle_3"});
  else if (type == 2)
    setWaveFrames({"audio_wave_middle_1", "audio_wave_middle_2", "audio_wave_middle_3"});
  else
    waveImageView()->setAnimationImages({});
}

void QVAudioPlayButton::setWaveFrames(const std::array<const char*, 3>& names) {
  std::vector<ui::ImageRef> frames;
  // An image that does not load is skipped, so the animation may have fewer than three frames, or
  // none.
  for (const char* name : names)
    if (auto image = ui::Image::imageNamed(name)) frames.push_back(image);
  waveImageView()->setAnimationImages(std::move(frames));
}

void QVAudioPlayButton::updateWithPlayerState(unsigned long state) {
  playerState_ = state;
  // A state past the table takes the first face, so 9 shows the same as 0. Before any setType the
  // entries are empty and the theme is left alone.
  const std::string& face = themes_[state < themes_.size() ? state : 0];
  if (!face.empty()) UIButtonTheme::setThemeUIType(*this, face);
  setShowSpinner(state == 1);
  if (state == 2)
    startWaveAnimation();
  else
    stopWaveAnimation();
  auto bars = type_ == 0 ? waveAnimationView() : nullptr;
  if (state == 2 && showWaveAnimation_) {
    if (bars) {
      bars->beginAnimation();
      bars->setHidden(false);
    }
    // Comes after the face was set above, so the second face replaces the pause face while the
    // wave indicator is on.
    if (!themes_[1].empty()) UIButtonTheme::setThemeUIType(*this, themes_[1]);
  } else if (bars) {
    bars->stopAnimation();
    bars->setHidden(true);
  }
}

void QVAudioPlayButton::setShowSpinner(bool show) {
  if (!show) {
    // Tests spinner_ and not spinner(), so hiding does not create one.
    if (showSpinner_ && spinner_) {
      spinner_->stopAnimating();
      spinner_->removeFromSuperview();
    }
    showSpinner_ = false;
    return;
  }
  showSpinner_ = true;
  auto s = spinner();
  // The frame is set under an identity transform and the scale goes on afterwards, so a 30-point
  // frame at 0.6 shows 18 points wide. This happens only on attaching: a changed spinnerFrame_ or
  // spinnerScale_ takes effect the next time the spinner is added.
  if (s->superview().get() != this) {
    s->setTransform(ui::AffineTransform::identity());
    s->setFrame(spinnerFrame_);
    s->setTransform(ui::AffineTransform::scale(spinnerScale_, spinnerScale_));
    addSubview(s);
  }
  s->startAnimating();
}

void QVAudioPlayButton::startWaveAnimation() {
  if (!waveAnimation_) return;
  auto wave = waveImageView();
  if (wave->superview().get() != this) addSubview(wave);
  // Refreshed on each start, so a spinnerFrame_ changed after the view was made is picked up.
  wave->setFrame(spinnerFrame_);
  // What the animation shows first.
  const auto& frames = wave->animationImages();
  wave->setImage(frames.empty() ? nullptr : frames.front());
  wave->startAnimating();
}

void QVAudioPlayButton::stopWaveAnimation() {
  if (!waveAnimation_ || !waveImageView_) return;
  waveImageView_->stopAnimating();
  waveImageView_->setImage(nullptr);
  waveImageView_->removeFromSuperview();
}

std::shared_ptr<ui::ActivityIndicatorView> QVAudioPlayButton::spinner() {
  if (!spinner_) {
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner_->setContentMode(ui::ContentMode::Center);
  }
  return spinner_;
}

std::shared_ptr<ui::ImageView> QVAudioPlayButton::waveImageView() {
  if (!waveImageView_) {
    waveImageView_ = std::make_shared<ui::ImageView>(spinnerFrame_);
    waveImageView_->setContentMode(ui::ContentMode::Center);
    waveImageView_->setUserInteractionEnabled(false);
    waveImageView_->setAnimationDuration(1.0);
    // waveImageView_ is already assigned here, so when setWaveFrames calls back into this method
    // it gets the view instead of recursing.
    setWaveFrames({"audio_wave_small_1", "audio_wave_small_2", "audio_wave_small_3"});
  }
  return waveImageView_;
}

std::shared_ptr<QVWaveAnimationView> QVAudioPlayButton::waveAnimationView() {
  if (type_ != 0) return nullptr;
  if (!waveAnimationView_) {
    waveAnimationView_ =
        std::make_shared<QVWaveAnimationView>(kQVAudioPlayButtonBarsFrame, UIColorRUXI::ruxiBlackColor());
    waveAnimationView_->setUserInteractionEnabled(false);
    waveAnimationView_->setHidden(true);
    addSubview(waveAnimationView_);
  }
  return waveAnimationView_;
}
