// QVPostScrollView: pages through the photos of a playlist's posts, one post a
// page, starting at the post shown: square photos filling their pages (type
// 0) or round 200-point discs with a faint ring that turn once in 50 s while
// the post plays (type 1). Only the current page and two on each side load;
// pages more than three away are hidden. Settling on another page tells the
// delegate which post is now current.
//
// The pager keeps no strong reference to a playlist it is given (its owner
// does), except the one-post list it makes for an empty playlist.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ScrollView.h"

class QVPostItem;
class QVPostScrollView;
class QVTImageView;

class QVPostScrollViewDelegate {
 public:
  virtual ~QVPostScrollViewDelegate() = default;
  // The post is nil when the index lies outside the list.
  virtual void postScrollViewDidMoveToIndexWithCaller(QVPostScrollView& pager, long index,
                                                      const std::shared_ptr<QVPostItem>& post) {}
  virtual void postScrollViewDidTapWithCaller(QVPostScrollView& pager, QVTImageView& imageView) {}
  virtual void postScrollViewDidDoubleTapWithCaller(QVPostScrollView& pager, QVTImageView& imageView) {}
  virtual void postScrollViewImageDidLoadWithCaller(QVPostScrollView& pager, QVTImageView& imageView,
                                                    const std::shared_ptr<QVPostItem>& post) {}
  // Whether the move is answered (the pager moves its index only then).
  virtual bool answersPostScrollViewDidMove() const { return true; }
};

class QVPostScrollView : public ui::ScrollView {
 public:
  using PostList = std::vector<std::shared_ptr<QVPostItem>>;
  static constexpr double kDiscSide = 200;
  static constexpr double kTurnSeconds = 50;
  static constexpr const char* kRotationKey = "rotationAnimation";

  explicit QVPostScrollView(const ui::Rect& frame);
  ~QVPostScrollView() override;
  RUXI_CLASS(QVPostScrollView, ui::ScrollView)

  // Shows the post: new pages for another list object; the same list jumps
  // to the post's page, unless loadLocal (then nothing changes).
  void setPostItem(const std::shared_ptr<QVPostItem>& post, const std::shared_ptr<const PostList>& posts,
                   bool loadLocal);
  void initImageViewsWithPostItems(const std::shared_ptr<const PostList>& posts,
                                   const std::shared_ptr<QVPostItem>& post);
  void adjustScrollPageIndexWithPostItem(const std::shared_ptr<QVPostItem>& post);
  void loadImagesForCurrentIndexWithLoadLocal(bool loadLocal);
  void loadImageAtIndex(long index, bool loadLocal, bool placeHolder = false);
  void moveToIndex(long index, bool animated);
  void scrollToNext();
  void scrollToPrevious();

  // The current page's disc turning.
  void startAnimation();
  void stopAnimation();
  void pauseAnimation();
  void resumeAnimation();
  // The turned angle of the current page's disc now, in radians (0 without a turn).
  double currentDiscAngle() const;

  static long viewTagWithIndex(long index) { return index + 10; }
  static long indexWithViewTag(long tag) { return tag - 10; }
  std::shared_ptr<QVTImageView> imageViewWithIndex(long index) const;
  long indexWithContentOffsetX(double x) const;

  std::shared_ptr<QVPostScrollViewDelegate> lbDelegate() const { return lbDelegate_.lock(); }
  void setLbDelegate(const std::shared_ptr<QVPostScrollViewDelegate>& d) { lbDelegate_ = d; }
  unsigned long type() const { return type_; }
  void setType(unsigned long t) { type_ = t; }
  std::shared_ptr<const PostList> postItems() const { return postItems_.lock(); }
  long postsCount() const { return postsCount_; }
  long currentIndex() const { return currentIndex_; }
  // The page of a post in the list: the same object, else a post of the same id; -1 when absent.
  static long indexOfPost(const PostList& list, const std::shared_ptr<QVPostItem>& post);

 private:
  class Listener;
  std::shared_ptr<QVPostItem> postAtIndex(long index) const;
  void photoImageViewTapped(long tag);
  void photoImageViewDoubleTapped(long tag);
  void imageDidShow(QVTImageView& view);
  void removePages();

  std::weak_ptr<QVPostScrollViewDelegate> lbDelegate_;
  unsigned long type_ = 0;
  std::weak_ptr<const PostList> postItems_;
  std::shared_ptr<const PostList> ownPostItems_;
  long postsCount_ = 0;
  long currentIndex_ = 0;
  std::vector<std::shared_ptr<QVTImageView>> imageViews_;
  std::vector<std::shared_ptr<ui::View>> rings_;
  std::shared_ptr<Listener> listener_;
  std::shared_ptr<fnd::Timer> pendingTap_;
  double lastDoubleTap_ = -1;
};
