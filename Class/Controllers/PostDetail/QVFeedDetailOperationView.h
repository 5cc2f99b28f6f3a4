// QVFeedDetailOperationView: the icon buttons over a post's picture on the post
// screen, from left to right share, add to album and more, whose taps go to the
// delegate. White icons over the picture; the owner switches to the red set
// (changeIconWithWhite) when the bar's background turns light.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
}  // namespace ui

class QVFeedDetailOperationViewDelegate {
 public:
  virtual ~QVFeedDetailOperationViewDelegate() = default;
  virtual void qvFeedDetailOperationViewShareButtonPressed() = 0;
  virtual void qvFeedDetailOperationViewAlbumButtonPressed() = 0;
  // Declared for a comment button; this bar has none and never sends it.
  virtual void qvFeedDetailOperationViewCommentButtonPressed() = 0;
  virtual void qvFeedDetailOperationViewMoreButtonPressed() = 0;
};

class QVFeedDetailOperationView : public ui::View {
 public:
  explicit QVFeedDetailOperationView(const ui::Rect& frame);
  ~QVFeedDetailOperationView() override;
  RUXI_CLASS(QVFeedDetailOperationView, ui::View)

  // Stores the choice and sets the white (YES) or the red icon set.
  void changeIconWithWhite(bool white);
  bool whiteIcon() const { return whiteIcon_; }

  std::shared_ptr<QVFeedDetailOperationViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVFeedDetailOperationViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ui::Button>& albumButton() const { return albumButton_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }

  void shareButtonPressed(const fnd::ObjectRef& sender);
  void albumButtonPressed(const fnd::ObjectRef& sender);
  void moreButtonPressed(const fnd::ObjectRef& sender);

 private:
  std::weak_ptr<QVFeedDetailOperationViewDelegate> delegate_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ui::Button> albumButton_;
  std::shared_ptr<ui::Button> moreButton_;
  bool whiteIcon_ = true;
};
