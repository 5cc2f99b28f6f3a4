// QVPublishFullScreenAudioPreviewButton: the full-screen preview of the post
// being sent. show() lifts the send screen's small photo into a black overlay
// over the window, zooms it to the overlay's width in 0.4 s and plays the
// job's sound through the preview player under the large preview button; a tap
// on the black background stops the sound, zooms the photo back into its place
// and closes the overlay. It can be opened and closed any number of times.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Publish/QVPublishAudioPreviewButton.h"
#include "Platform/UI/View.h"

class QVPostSession;
class QVPublishPlayer;

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVPublishFullScreenAudioPreviewButtonDelegate {
 public:
  virtual ~QVPublishFullScreenAudioPreviewButtonDelegate() = default;
  virtual void publishFullScreenAudioPreviewButtonDismissed() {}
};

class QVPublishFullScreenAudioPreviewButton : public ui::View, public QVPublishAudioPreviewButtonDelegate {
 public:
  RUXI_CLASS(QVPublishFullScreenAudioPreviewButton, ui::View)
  static constexpr double kZoomDuration = 0.4;

  // factor: the photo's height / width (0 without a photo).
  static std::shared_ptr<QVPublishFullScreenAudioPreviewButton> initWithViewPreviewImageViewPostSessionFactor(
      const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::ImageView>& previewImageView,
      std::shared_ptr<QVPostSession> postSession, float factor);
  ~QVPublishFullScreenAudioPreviewButton() override;

  void show();
  void dismiss();
  void publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(bool playing, bool paused) override;

  std::shared_ptr<QVPublishFullScreenAudioPreviewButtonDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPublishFullScreenAudioPreviewButtonDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QVPostSession>& postSession() const { return postSession_; }
  const std::shared_ptr<QVPublishPlayer>& player() const { return player_; }
  const std::shared_ptr<QVPublishAudioPreviewButton>& audioPreviewButton() const { return audioPreviewButton_; }
  const std::shared_ptr<ui::Button>& dismissButton() const { return dismissButton_; }
  const ui::Rect& originalPreviewFrame() const { return originalPreviewFrame_; }
  const ui::Rect& newPreviewFrame() const { return newPreviewFrame_; }

 private:
  explicit QVPublishFullScreenAudioPreviewButton(const ui::Rect& frame);
  void setUp(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::ImageView>& previewImageView,
             std::shared_ptr<QVPostSession> postSession, float factor);

  std::weak_ptr<QVPublishFullScreenAudioPreviewButtonDelegate> delegate_;
  std::shared_ptr<QVPostSession> postSession_;
  std::shared_ptr<QVPublishPlayer> player_;
  std::shared_ptr<QVPublishAudioPreviewButton> audioPreviewButton_;
  std::shared_ptr<ui::Button> dismissButton_;
  std::weak_ptr<ui::ImageView> previewImageView_;
  std::weak_ptr<ui::View> imagePreviewParentView_;
  std::weak_ptr<ui::View> parentView_;
  ui::Rect originalPreviewFrame_;
  ui::Rect newPreviewFrame_;
};
