// QVPublishAudioPreviewButton: the view over the picture of a post being
// composed that plays and shows its sound. Type 1 is the large face (a dim
// layer with a play mark and the length, a progress line along the bottom);
// type 2 the mini face (a translucent bar with a small play button and the
// sound's title over a row of played and total times). A press tells the
// delegate the playing and paused flags of that moment; only the preview
// player's reports change the flags and what shows.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVProgressView;
namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVPublishAudioPreviewButtonDelegate {
 public:
  virtual ~QVPublishAudioPreviewButtonDelegate() = default;
  virtual void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) = 0;
};

class QVPublishAudioPreviewButton : public ui::View {
 public:
  RUXI_CLASS(QVPublishAudioPreviewButton, ui::View)
  // The longest sound shown, in seconds.
  static constexpr double kLongestDuration = 480;
  static constexpr double kFade = 0.3;

  QVPublishAudioPreviewButton(const ui::Rect& frame, long type);
  static std::shared_ptr<QVPublishAudioPreviewButton> initWithFrameType(const ui::Rect& frame, long type);

  long showType() const { return showType_; }
  // 1: the large face; 2: the mini face and the time row; others are only kept.
  void setShowType(long type);
  void setDelegate(const std::shared_ptr<QVPublishAudioPreviewButtonDelegate>& d) { delegate_ = d; }
  std::shared_ptr<QVPublishAudioPreviewButtonDelegate> delegate() const { return delegate_.lock(); }

  void playButtonTouched();
  void playerIsCaching();
  void playerDidPlay();
  void playerDidPaused();
  void playerDidStop(bool animated);
  // 0..1 of the total.
  void playerDidUpdateProgress(double progress);
  // Capped at kLongestDuration.
  void setDuration(double seconds);
  void displayLoadingTip(const std::string& tip);
  void dismissLoadingTip();
  void injectMiniTitle(const std::optional<std::string>& title);

  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  bool tipShowing() const { return tipShowing_; }
  double totalDuration() const { return totalDuration_; }
  std::string miniTitle() const;

  const std::shared_ptr<QVProgressView>& progressBar() const { return progressBar_; }
  const std::shared_ptr<ui::View>& bigContainerView() const { return bigContainerView_; }
  const std::shared_ptr<ui::View>& maskImageView() const { return maskImageView_; }
  const std::shared_ptr<ui::ImageView>& playButtonImageView() const { return playButtonImageView_; }
  const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
  const std::shared_ptr<ui::Label>& loadingTipLabel() const { return loadingTipLabel_; }
  const std::shared_ptr<ui::Button>& maskButton() const { return maskButton_; }
  const std::shared_ptr<ui::View>& miniContainerView() const { return miniContainerView_; }
  const std::shared_ptr<ui::Button>& miniPlayButton() const { return miniPlayButton_; }
  const std::shared_ptr<ui::Label>& miniTitleLabel() const { return miniTitleLabel_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& miniActivityIndicator() const { return miniActivityIndicator_; }
  const std::shared_ptr<ui::View>& timeLabelContainerView() const { return timeLabelContainerView_; }
  const std::shared_ptr<ui::Label>& playedTimeLabel() const { return playedTimeLabel_; }
  const std::shared_ptr<ui::Label>& totalTimeLabel() const { return totalTimeLabel_; }

 protected:
  // The plain view only: none of the faces, the progress line or the time row
  // is built. The flags, the delegate and the press still work; the player's
  // reports change only the flags.
  struct BareView {};
  QVPublishAudioPreviewButton(const ui::Rect& frame, BareView);

 private:
  // Whether the faces were built (not for a bare view).
  bool built() const { return bigContainerView_ != nullptr; }
  void setMiniPlayButtonPlaying(bool playing);
  void stopSpinners();

  long showType_ = 0;
  std::weak_ptr<QVPublishAudioPreviewButtonDelegate> delegate_;
  bool playing_ = false;
  bool paused_ = false;
  bool tipShowing_ = false;
  double totalDuration_ = 0;
  std::shared_ptr<QVProgressView> progressBar_;
  std::shared_ptr<ui::View> progressBgView_;
  std::shared_ptr<ui::View> bigContainerView_;
  std::shared_ptr<ui::View> maskImageView_;
  std::shared_ptr<ui::ImageView> playButtonImageView_;
  std::shared_ptr<ui::Label> durationLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<ui::Label> loadingTipLabel_;
  std::shared_ptr<ui::Button> maskButton_;
  std::shared_ptr<ui::View> miniContainerView_;
  std::shared_ptr<ui::View> miniBgView_;
  std::shared_ptr<ui::Button> miniPlayButton_;
  std::shared_ptr<ui::Label> miniTitleLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> miniActivityIndicator_;
  std::shared_ptr<ui::View> timeLabelContainerView_;
  std::shared_ptr<ui::Label> playedTimeLabel_;
  std::shared_ptr<ui::Label> totalTimeLabel_;
};
