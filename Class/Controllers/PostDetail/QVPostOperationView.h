// QVPostOperationView: the 40-point bar under a feed card's photo: the post's
// play, like and comment counts as short texts on the left ("播放:12",
// "喜欢:1万"), and from right to left the more, album, comment and share
// buttons, whose taps go to the delegate. The buttons are laid out once from
// the width the bar is made with; the counts every time a post is shown. The
// bar makes no like button: it never reports a like tap.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

class QVPostItem;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QVPostOperationViewDelegate {
 public:
  virtual ~QVPostOperationViewDelegate() = default;
  virtual void qvPostOperationLikeButtonSelect(const std::shared_ptr<ui::Button>& button) = 0;
  virtual void qvPostOperationAlbumButtonSelect(const std::shared_ptr<ui::Button>& button) = 0;
  virtual void qvPostOperationCommentButtonSelect(const std::shared_ptr<ui::Button>& button) = 0;
  virtual void qvPostOperationShareButtonSelect(const std::shared_ptr<ui::Button>& button) = 0;
  virtual void qvPostOperationMoreButtonSelect(const std::shared_ptr<ui::Button>& button) = 0;
};

class QVPostOperationView : public ui::ImageView {
 public:
  explicit QVPostOperationView(const ui::Rect& frame, unsigned long type = 0);
  ~QVPostOperationView() override;
  RUXI_CLASS(QVPostOperationView, ui::ImageView)

  // "0" for 0, the count up to 9999, else whole ten-thousands and "万".
  static std::string titleWithCount(int64_t count);

  void updateWithPostItem(const QVPostItem& post);
  // Restyles the buttons: 0 for a light background, any other for a dark one.
  void setType(unsigned long type);

  std::shared_ptr<QVPostOperationViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPostOperationViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::Label>& playCountLabel() const { return playCountLabel_; }
  const std::shared_ptr<ui::Label>& likeCountLabel() const { return likeCountLabel_; }
  const std::shared_ptr<ui::Label>& commentCountLabel() const { return commentCountLabel_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::Button>& albumButton() const { return albumButton_; }
  const std::shared_ptr<ui::Button>& commontButton() const { return commontButton_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  // Declared only: stays nil.
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  // The gap between buttons (19 on screens at most 320 points wide, else 25).
  double buttonGap() const { return buttonGap_; }

  void moreButtonAction(const fnd::ObjectRef& sender);
  void albumButtonAction(const fnd::ObjectRef& sender);
  void commentButtonAction(const fnd::ObjectRef& sender);
  void shareButtonAction(const fnd::ObjectRef& sender);

 private:
  void build();
  std::weak_ptr<QVPostOperationViewDelegate> delegate_;
  std::shared_ptr<ui::Label> playCountLabel_;
  std::shared_ptr<ui::Label> likeCountLabel_;
  std::shared_ptr<ui::Label> commentCountLabel_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::Button> albumButton_;
  std::shared_ptr<ui::Button> commontButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ui::Button> likeButton_;
  double buttonGap_ = 25;
  bool built_ = false;
};
