/*
 * Shows a post's photo full screen with its sound, moving the send screen's own image view into
 * the overlay instead of copying it. setUp() records where the photo lives, builds the black
 * background and the play button and prepares the player; show() moves the photo over and starts
 * the sound once the zoom ends; dismiss() runs the same path backwards. The photo, its old
 * superview and the host view are held weakly, so each step copes with them being gone. Button
 * presses come back through the delegate method and are turned into pause, resume or play.
 */
#include "Class/Controllers/Publish/QVPublishFullScreenAudioPreviewButton.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {
// A view that is null or not in a window gives no bounds to copy, so the overlay then takes the
// screen's size.
ui::Rect overlayFrameFor(const std::shared_ptr<ui::View>& view) {
  if (view) {
    if (ui::Window* window = view->window()) return window->bounds();
  }
  return {0, 0, UIDeviceTools::screenWidth(), UIDeviceTools::screenHeight()};
}
}  // namespace

QVPublishFullScreenAudioPreviewButton::QVPublishFullScreenAudioPreviewButton(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<QVPublishFullScreenAudioPreviewButton>
QVPublishFullScreenAudioPreviewButton::initWithViewPreviewImageViewPostSessionFactor(
    const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::ImageView>& previewImageView,
    std::shared_ptr<QVPostSession> postSession, float factor) {
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<QVPublishFullScreenAudioPreviewButton> overlay(
      new QVPublishFullScreenAudioPreviewButton(overlayFrameFor(view)));
  overlay->setUp(view, previewImageView, std::move(postSession), factor);
  return overlay;
}

QVPublishFullScreenAudioPreviewButton::~QVPublishFullScreenAudioPreviewButton() {
  // Covers an overlay that is destroyed without dismiss() having stopped the sound.
  if (player_) player_->stop();
}

void QVPublishFullScreenAudioPreviewButton::setUp(const std::shared_ptr<ui::View>& view,
                                                  const std::shared_ptr<ui::ImageView>& previewImageView,
                                                  std::shared_ptr<QVPostSession> postSession, float factor) {
  previewImageView_ = previewImageView;
  parentView_ = view;
  postSession_ = std::move(postSession);
  if (previewImageView) {
    auto superview = previewImageView->superview();
    imagePreviewParentView_ = superview;
    originalPreviewFrame_ = previewImageView->frame();
    // The overlay covers the window, so the photo needs its frame in those coordinates to stay
    // visually in place when show() moves it over.
    newPreviewFrame_ = superview ? superview->convertRectToView(originalPreviewFrame_, nullptr) : originalPreviewFrame_;
  }
  const double width = bounds().width();
  const double height = bounds().height();

  dismissButton_ = std::make_shared<ui::Button>(bounds(), ui::ButtonType::Custom);
  dismissButton_->setBackgroundColor(ui::Color::blackColor());
  // Starts transparent; show() fades the black in along with the zoom.
  dismissButton_->setAlpha(0);
  dismissButton_->addTarget(
      nullptr, "dismissPreviewButtonTouched:",
      fnd::guard(this, [](QVPublishFullScreenAudioPreviewButton& self, const fnd::ObjectRef&) { self.dismiss(); }),
      ui::ControlEvent::TouchUpInside);
  addSubview(dismissButton_);

  const bool silent = postSession_ && postSession_->noAudio();
  // With sound, 100 points of height are held back. For a 320 x 568 overlay, a screen height of
  // 568 and factor 2, the wanted 640 is cut to 468 and the top lands at (568 - 468) / 2 + 20 = 70.
  const double tallest = UIDeviceFWAdditions::screenHeightWithStatusBar() - (silent ? 0 : 100);
  const float area = static_cast<float>(std::min(tallest, static_cast<double>(factor) * width));
  const ui::Rect frame{0, (height - area) / 2 + 20, width, area};

  audioPreviewButton_ = QVPublishAudioPreviewButton::initWithFrameType(frame, 1);
  audioPreviewButton_->setHidden(true);
  audioPreviewButton_->setShowType(1);
  addSubview(audioPreviewButton_);

  const float volume = postSession_ ? postSession_->bgMusicVolume() : 0;
  // A maxVolume of 0 makes the player keep its own peak setting.
  player_ = QVPublishPlayer::initWithAssociatedPublishPreviewButtonAudioRegionsMaxVolumeBackgroundMusicVolume(
      audioPreviewButton_, postSession_ ? postSession_->audioRegionListAsArray() : fnd::Value(), 0, volume);
  const auto choice = postSession_ ? postSession_->audioFilterItem() : nullptr;
  // The filter goes in before the volume, because setMixFilterVolume() also hands the volume to
  // the filter present at that time.
  player_->setFilterItem(choice);
  player_->setMixFilterVolume(volume);
  if (choice) player_->updateDurationWithFilterItem(*choice);
}

void QVPublishFullScreenAudioPreviewButton::show() {
  fnd::assertMainThread();
  audioPreviewButton_->setDelegate(std::dynamic_pointer_cast<QVPublishAudioPreviewButtonDelegate>(shared_from_this()));
  auto photo = previewImageView_.lock();
  auto parent = parentView_.lock();
  ui::Window* window = parent ? parent->window() : nullptr;
  // Leaves before anything is moved, so without a photo or a window the send screen and the status
  // bar stay as they were.
  if (!photo || !window) return;
  photo->removeFromSuperview();
  photo->setFrame(newPreviewFrame_);
  addSubview(photo);
  window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  ui::Application::shared().setStatusBarHidden(true);
  const ui::Rect target = audioPreviewButton_->frame();
  ui::View::animate(
      kZoomDuration,
      [this, photo, target] {
        // The photo grows to exactly the frame of the still hidden play button.
        photo->setFrame(target);
        dismissButton_->setAlpha(1);
      },
      fnd::guard(this, [](QVPublishFullScreenAudioPreviewButton& self, bool) {
        // Sound starts only after the zoom. A session without a filter item plays nothing, as the
        // player refuses a null item.
        if (self.postSession_) self.player_->playWithFilterItem(self.postSession_->audioFilterItem());
        self.audioPreviewButton_->setHidden(false);
        // The photo was added after the button and would otherwise cover it.
        self.bringSubviewToFront(self.audioPreviewButton_);
      }));
}

void QVPublishFullScreenAudioPreviewButton::dismiss() {
  fnd::assertMainThread();
  ui::Application::shared().setStatusBarHidden(false);
  player_->stop();
  audioPreviewButton_->setHidden(true);
  auto photo = previewImageView_.lock();
  auto home = imagePreviewParentView_.lock();
  // Converted again instead of reusing newPreviewFrame_, since the old superview may have moved
  // while the overlay was open.
  const ui::Rect back = home ? home->convertRectToView(originalPreviewFrame_, nullptr) : originalPreviewFrame_;
  ui::View::animate(
      kZoomDuration,
      [this, photo, back] {
        if (photo) photo->setFrame(back);
        dismissButton_->setAlpha(0);
      },
      fnd::guard(this, [](QVPublishFullScreenAudioPreviewButton& self, bool) {
        auto photo = self.previewImageView_.lock();
        auto home = self.imagePreviewParentView_.lock();
        if (photo) {
          photo->removeFromSuperview();
          // Back in its old superview the photo needs the frame in that view's coordinates. If
          // that view is gone, the photo just stays detached.
          photo->setFrame(self.originalPreviewFrame_);
          if (home) home->addSubview(photo);
        }
        self.removeFromSuperview();
        // The delegate hears last, when the photo is home and the overlay has left the window.
        if (auto d = self.delegate()) d->publishFullScreenAudioPreviewButtonDismissed();
      }));
}

void QVPublishFullScreenAudioPreviewButton::publishAudioPreviewButtonPressedWithCurrentPlayingStatePlayingPaused(
    bool playing, bool paused) {
  if (playing) {
    player_->pause();
  } else if (paused) {
    // Neither playing nor paused means stopped, and then the sound starts from the session's
    // current filter item.
    player_->resume();
  } else if (postSession_) {
    player_->playWithFilterItem(postSession_->audioFilterItem());
  }
}
