// JXGalleryPhotoView: one zoomable page of the full-screen photo browser: the
// photo in a zooming scroll view (1.0 to 1.5), a spinner until the browser
// removes it, double-tap zoom to the touch point and a single tap reported
// 0.2 s later (a second tap within that time zooms instead). The target-action
// variant is a fixed page with a clear button over it.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Images/QVZoomingScrollView.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"

namespace fnd {
class Timer;
}

class JXGalleryPhotoView;

class JXGalleryPhotoViewDelegate {
 public:
  virtual ~JXGalleryPhotoViewDelegate() = default;
  virtual void didTapPhotoView(JXGalleryPhotoView& view) {}
};

class JXGalleryPhotoView : public QVZoomingScrollView {
 public:
  RUXI_CLASS(JXGalleryPhotoView, QVZoomingScrollView)

  static constexpr double kSingleTapDelay = 0.2;

  explicit JXGalleryPhotoView(const ui::Rect& frame);
  ~JXGalleryPhotoView() override;
  // The page set-up (needs the view to be owned by a shared pointer).
  void setUp();
  // The target-action variant: a fixed page under a clear button.
  void setUpWithTargetAction(const fnd::ObjectRef& target, const std::string& actionName, ui::ActionFn action);

  std::shared_ptr<JXGalleryPhotoViewDelegate> photoDelegate() const { return photoDelegate_.lock(); }
  void setPhotoDelegate(const std::shared_ptr<JXGalleryPhotoViewDelegate>& d) { photoDelegate_ = d; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activity() const { return activity_; }
  bool isZoomed() const { return isZoomed_; }
  const std::shared_ptr<fnd::Timer>& tapTimer() const { return tapTimer_; }

  void resetZoom();
  void killActivityIndicator();
  void setFrame(const ui::Rect& frame) override;
  // Nil for an empty frame, else the frame's size in black at alpha 0.4.
  static ui::ImageRef createHighlightImageWithFrame(const ui::Rect& frame);
  void startTapTimer();
  void stopTapTimer();
  void handleTap();
  void testClick();

  std::shared_ptr<ui::View> viewForZooming() override { return imageView_; }
  void didEndZooming(double scale) override;
  void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) override;

  // The rectangle a double tap at the point zooms to: the frame shrunk by the
  // maximum zoom, centred on the point, kept inside the frame.
  ui::Rect doubleTapZoomRect(ui::Point point) const;

 private:
  std::weak_ptr<JXGalleryPhotoViewDelegate> photoDelegate_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::ActivityIndicatorView> activity_;
  bool isZoomed_ = false;
  std::shared_ptr<fnd::Timer> tapTimer_;
};
