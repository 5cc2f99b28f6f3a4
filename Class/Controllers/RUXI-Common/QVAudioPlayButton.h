// QVAudioPlayButton: the play button of post cards, grid tiles, album and
// channel headers and the post screen: one face per player state (0 stopped,
// 1 buffering, 2 playing, 3 paused; 4 and 5 show as 0), a spinner while
// buffering and, while playing, optional wave frames (voice comments) or the
// bar indicator beside the second face (feed cards).
//
// Styles (setType) choose the faces; the face changes at the next
// updateWithPlayerState:
//   0 feed cards        "|Root|Feeds|FeedPlayButton", "...FeedWaittingButton", "...FeedPauseButton"
//   1 comments (small)  "|Root|Comment|PlayButtonE" always; frames "audio_wave_small_1/2", "audio_wave_middle_3"
//   2 comments (middle) "|Root|Comment|PlayButtonE" always; frames "audio_wave_middle_1..3"
//   3 half-size tiles   "|Root|Feeds|HalfPostPlayButton", "...HalfPostWaittingButton", "...HalfPostPauseButton"
//   4 post controls     "|Root|FeedDetail|FeedDetailPlayButton", "...WaittingButton", "...PauseButton"
//   5 post screen large "|Root|FeedDetail|FeedDetailLargePlayButton", "...WaittingButton", "...PauseButton"
//
// The frame animations are the headless image views' records: the wave image
// view shows its first frame while it animates.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVWaveAnimationView;
namespace ui {
class ActivityIndicatorView;
class ImageView;
}  // namespace ui

class QVAudioPlayButton : public ui::Button {
 public:
  explicit QVAudioPlayButton(const ui::Rect& frame, bool uglyOldStyle = false);
  RUXI_CLASS(QVAudioPlayButton, ui::Button)

  // The faces (and wave frames) of a style 0 to 5; another style changes nothing.
  void setType(unsigned long type);
  unsigned long type() const { return type_; }
  // The face of each player state 0 to 5.
  const std::array<std::string, 6>& themes() const { return themes_; }

  // Shows a player state: its face, the spinner only at 1, the wave frames and
  // (with showWaveAnimation) the bar indicator with the second face at 2.
  virtual void updateWithPlayerState(unsigned long state);
  // The state last shown (0 before any).
  unsigned long playerState() const { return playerState_; }

  void setShowSpinner(bool show);
  bool showSpinner() const { return showSpinner_; }
  // Wave frames on or off (nothing while waveAnimation is off).
  void startWaveAnimation();
  void stopWaveAnimation();

  long audioLength() const { return audioLength_; }
  void setAudioLength(long seconds) { audioLength_ = seconds; }
  const ui::Rect& spinnerFrame() const { return spinnerFrame_; }
  void setSpinnerFrame(const ui::Rect& frame) { spinnerFrame_ = frame; }
  double spinnerScale() const { return spinnerScale_; }
  void setSpinnerScale(double scale) { spinnerScale_ = scale; }
  bool showWaveAnimation() const { return showWaveAnimation_; }
  void setShowWaveAnimation(bool show) { showWaveAnimation_ = show; }
  bool waveAnimation() const { return waveAnimation_; }
  void setWaveAnimation(bool on) { waveAnimation_ = on; }
  bool uglyOldStyle() const { return uglyOldStyle_; }

  // Made on first use.
  std::shared_ptr<ui::ActivityIndicatorView> spinner();
  std::shared_ptr<ui::ImageView> waveImageView();
  // Style 0 only (nil otherwise).
  std::shared_ptr<QVWaveAnimationView> waveAnimationView();

 private:
  void setWaveFrames(const std::array<const char*, 3>& names);

  long audioLength_ = 0;
  bool showSpinner_ = false;
  bool showWaveAnimation_ = false;
  bool uglyOldStyle_ = false;
  bool waveAnimation_ = true;
  double spinnerScale_ = 0.6;
  unsigned long type_ = 0;
  unsigned long playerState_ = 0;
  ui::Rect spinnerFrame_;
  std::array<std::string, 6> themes_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<ui::ImageView> waveImageView_;
  std::shared_ptr<QVWaveAnimationView> waveAnimationView_;
};
