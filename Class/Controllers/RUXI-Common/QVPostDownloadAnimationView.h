// QVPostDownloadAnimationView: the offline-cache control of a post. One face
// per download state (0 waiting and 5 never cached look alike, 1 paused, 2
// downloading with a three-frame animation, 3 cached, 4 cannot be cached);
// with a title a dark icon sits over the state's text (the share sheet's cache
// entry), without one a white icon fills the control (the full-screen player's
// panel). The control starts nothing itself: a tap anywhere on it is reported
// to its delegate, and its owner passes the post's state back in.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

namespace ui {
class Label;
class TapGestureRecognizer;
}  // namespace ui
class QVPostDownloadAnimationView;

class QVPostDownloadAnimationViewDelgate {
 public:
  virtual ~QVPostDownloadAnimationViewDelgate() = default;
  virtual void postDownloadAnimationViewTapped(QVPostDownloadAnimationView& view) {}
};

class QVPostDownloadAnimationView : public ui::ImageView {
 public:
  // The offline states the control shows.
  enum : unsigned long {
    kStateWaiting = 0,
    kStatePaused = 1,
    kStateDownloading = 2,
    kStateCached = 3,
    kStateCannotCache = 4,
    kStateNotCached = 5,
  };

  QVPostDownloadAnimationView(const ui::Rect& frame, unsigned long downloadState, bool showTitle = true);
  ~QVPostDownloadAnimationView() override;
  RUXI_CLASS(QVPostDownloadAnimationView, ui::ImageView)

  std::shared_ptr<QVPostDownloadAnimationViewDelgate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPostDownloadAnimationViewDelgate>& d) { delegate_ = d; }
  unsigned long downloadState() const { return downloadState_; }
  void setDownloadState(unsigned long state);
  bool showTitle() const { return showTitle_; }
  const std::shared_ptr<ui::ImageView>& downloadImageView() const { return downloadImageView_; }
  // Nil without a title.
  const std::shared_ptr<ui::Label>& downloadLabel() const { return downloadLabel_; }
  // The title shown for a state (the same words with or without a label).
  static const char* titleForState(unsigned long state);

  void downloadAnimationViewTapped(const fnd::ObjectRef& sender);

 private:
  std::weak_ptr<QVPostDownloadAnimationViewDelgate> delegate_;
  std::shared_ptr<ui::ImageView> downloadImageView_;
  std::shared_ptr<ui::Label> downloadLabel_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;
  unsigned long downloadState_ = kStateNotCached;
  bool showTitle_ = true;
};
