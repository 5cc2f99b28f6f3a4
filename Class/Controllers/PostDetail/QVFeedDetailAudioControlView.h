// QVFeedDetailAudioControlView: the 184-point panel at the bottom of the
// full-screen player. Top row: details, share, comment count and like count;
// middle row: repeat mode, previous, play, next and (when the service lets
// posts be kept offline) the cache control; bottom row: played time, slider and
// total time. The panel keeps no playback logic: its owner sets its state
// through the setters and answers every press; the player writes the slider and
// the played time through the owner's playing object.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class QVAudioPlayButton;
class QVSlider;

class QVFeedDetailAudioControlViewDeleagte {
 public:
  virtual ~QVFeedDetailAudioControlViewDeleagte() = default;
  virtual void qvFeedDetailAudioControlViewDetailInfoButtonPressed() = 0;
  virtual void qvFeedDetailAudioControlViewShareButtonPressed() = 0;
  virtual void qvFeedDetailAudioControlViewCommentButtonPressed() = 0;
  // liked: the opposite of the panel's present liked state.
  virtual void qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(bool liked) = 0;
  virtual void qvFeedDetailAudioControlViewPlayModelButtonPressed() = 0;
  virtual void qvFeedDetailAudioControlViewPreviousButtonPressed() = 0;
  virtual void qvFeedDetailAudioControlViewPlayButtonPressed() = 0;
  virtual void qvFeedDetailAudioControlViewNextButtonPressed() = 0;
  virtual void qvFeedDetailAudioControlViewDownloadViewPressedWithView(QVPostDownloadAnimationView& view) = 0;
  // The slider was let go at this value (0 to 1).
  virtual void qvFeedDetailAudioControlViewSliderValueDidChangedWithValue(double value) = 0;
};

class QVFeedDetailAudioControlView : public ui::View, public QVPostDownloadAnimationViewDelgate {
 public:
  static constexpr double kHeight = 184;

  explicit QVFeedDetailAudioControlView(const ui::Rect& frame);
  ~QVFeedDetailAudioControlView() override;
  RUXI_CLASS(QVFeedDetailAudioControlView, ui::View)

  std::shared_ptr<QVFeedDetailAudioControlViewDeleagte> delegate() const { return delegate_.lock(); }
  // Also makes the panel the cache control's delegate (it passes the taps on).
  void setDelegate(const std::shared_ptr<QVFeedDetailAudioControlViewDeleagte>& d);

  // ---- State (each setter updates the views) ----
  int64_t totalLength() const { return totalLength_; }
  void setTotalLength(int64_t seconds);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  bool previousEnable() const { return previousEnable_; }
  void setPreviousEnable(bool on);
  bool nextEnable() const { return nextEnable_; }
  void setNextEnable(bool on);
  bool repeatMode() const { return repeatMode_; }
  void setRepeatMode(bool on);
  bool liked() const { return liked_; }
  void setLiked(bool liked);
  unsigned long downloadState() const { return downloadState_; }
  // The cache control shows "cannot cache" for a silent post, whatever is passed.
  void setDownloadState(unsigned long state);
  void updateWithCommentCount(int64_t comments, int64_t likes);
  // " 12", or " 999+" from 1000 on.
  static std::string countTitle(int64_t count);

  // ---- Views ----
  const std::shared_ptr<ui::View>& topContentView() const { return topContentView_; }
  const std::shared_ptr<ui::Button>& detailInfoButton() const { return detailInfoButton_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<ui::View>& middleContentView() const { return middleContentView_; }
  const std::shared_ptr<ui::Button>& playModelButton() const { return playModelButton_; }
  const std::shared_ptr<ui::Button>& preButton() const { return preButton_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  // Nil when offline caching is not offered.
  const std::shared_ptr<QVPostDownloadAnimationView>& downloadAnimationView() const { return downloadAnimationView_; }
  const std::shared_ptr<ui::Label>& playedTimelabel() const { return playedTimelabel_; }
  const std::shared_ptr<QVSlider>& slider() const { return slider_; }
  const std::shared_ptr<ui::Label>& totalTimelabel() const { return totalTimelabel_; }

  // ---- Presses ----
  void sliderValueChanged(const fnd::ObjectRef& sender);
  void sliderTouchEnded(const fnd::ObjectRef& sender);
  void postDownloadAnimationViewTapped(QVPostDownloadAnimationView& view) override;

 private:
  std::weak_ptr<QVFeedDetailAudioControlViewDeleagte> delegate_;
  int64_t totalLength_ = 0;
  bool mute_ = false;
  bool previousEnable_ = false;
  bool nextEnable_ = false;
  bool repeatMode_ = false;
  bool liked_ = false;
  unsigned long downloadState_ = QVPostDownloadAnimationView::kStateNotCached;

  std::shared_ptr<ui::View> topContentView_;
  std::shared_ptr<ui::Button> detailInfoButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ui::Button> commentButton_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<ui::View> middleContentView_;
  std::shared_ptr<ui::Button> playModelButton_;
  std::shared_ptr<ui::Button> preButton_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<QVPostDownloadAnimationView> downloadAnimationView_;
  std::shared_ptr<ui::Label> playedTimelabel_;
  std::shared_ptr<QVSlider> slider_;
  std::shared_ptr<ui::Label> totalTimelabel_;
};
