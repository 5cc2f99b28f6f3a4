// QVPublishAudioPreviewButton: the play control laid over the square picture of
// a compose screen. Type 1 is the big form (a round play mark in the middle);
// type 2 the small strip along the bottom edge with the play mark, the sound's
// title and its length. A press anywhere on the button tells the delegate the
// state the button shows at that moment (playing, paused); the preview player
// then sets the new state.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVPublishAudioPreviewButtonDelegate {
 public:
  virtual ~QVPublishAudioPreviewButtonDelegate() = default;
  virtual void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) = 0;
};

class QVPublishAudioPreviewButton : public ui::Button {
 public:
  RUXI_CLASS(QVPublishAudioPreviewButton, ui::Button)
  static constexpr double kStripHeight = 40;

  QVPublishAudioPreviewButton(const ui::Rect& frame, long type);
  static std::shared_ptr<QVPublishAudioPreviewButton> initWithFrameType(const ui::Rect& frame, long type);

  long type() const { return type_; }
  long showType() const { return showType_; }
  void setShowType(long type);
  void setDelegate(const std::shared_ptr<QVPublishAudioPreviewButtonDelegate>& d) { delegate_ = d; }
  std::shared_ptr<QVPublishAudioPreviewButtonDelegate> delegate() const { return delegate_.lock(); }
  // Seconds; shown as m:ss.
  void setDuration(double seconds);
  double duration() const { return duration_; }
  void injectMiniTitle(const std::optional<std::string>& title);
  const std::string& miniTitle() const { return miniTitle_; }

  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  // Set by the preview player.
  void setPlayingPaused(bool playing, bool paused);

  void layoutSubviews() override;
  const std::shared_ptr<ui::Label>& titleTextLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }

 private:
  void pressed(const fnd::ObjectRef& sender);
  void updateMark();

  long type_ = 1;
  long showType_ = 1;
  std::weak_ptr<QVPublishAudioPreviewButtonDelegate> delegate_;
  double duration_ = 0;
  std::string miniTitle_;
  bool playing_ = false;
  bool paused_ = false;
  std::shared_ptr<ui::View> strip_;
  std::shared_ptr<ui::ImageView> markView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> durationLabel_;
};
