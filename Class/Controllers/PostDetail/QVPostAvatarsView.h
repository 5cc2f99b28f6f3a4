// QVPostAvatarsView: a strip of small round avatars (30 points every 38) with a
// more arrow at its right end: a post's likers under the post, a person's or a
// channel's likers elsewhere. Filled from relation items or person items with
// a total: the arrow and the more button (the space right of the last avatar)
// show only when the total exceeds the slots. Taps go to the delegate.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVAvatarView;
class QVPersonItem;
class QVPostAvatarsView;
class QVRelationItem;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVPostAvatarsViewDelegate {
 public:
  virtual ~QVPostAvatarsViewDelegate() = default;
  virtual void postAvatarsViewPersonItemDidPressed(QVPostAvatarsView& view,
                                                   const std::shared_ptr<QVPersonItem>& person) = 0;
  virtual void postAvatarsViewMoreButtonDidPressed(QVPostAvatarsView& view, const std::shared_ptr<ui::Button>& button) {
  }
  virtual void postAvatarsViewLikeButtonDidPressed(QVPostAvatarsView& view, const std::shared_ptr<ui::Button>& button) {
  }
};

class QVPostAvatarsView : public ui::View {
 public:
  static constexpr double kAvatarSide = 30;
  static constexpr double kAvatarStep = 38;

  explicit QVPostAvatarsView(const ui::Rect& frame, long avatarMaxCount = 5, bool avatarOnly = false);
  ~QVPostAvatarsView() override;
  RUXI_CLASS(QVPostAvatarsView, ui::View)

  // Fills the slots from the likers (cache-only images when localImage) with
  // the total number of likers.
  void setRelationItems(const std::vector<std::shared_ptr<QVRelationItem>>& items, int64_t totalCount, bool localImage);
  void setPersonItems(const std::vector<std::shared_ptr<QVPersonItem>>& items, int64_t totalCount, bool localImage);

  void avatarViewPressed(const fnd::ObjectRef& sender);
  void moreButtonPressed(const fnd::ObjectRef& sender);
  void likeButtonPressed(const fnd::ObjectRef& sender);

  static long avatarTagWithIndex(long index) { return index + 10; }
  static long avatarIndexWithTag(long tag) { return tag - 10; }
  std::shared_ptr<QVAvatarView> avatarViewWithIndex(long index);

  std::shared_ptr<QVPostAvatarsViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPostAvatarsViewDelegate>& d) { delegate_ = d; }
  long avatarMaxCount() const { return avatarMaxCount_; }
  long avatarTotalCount() const { return avatarTotalCount_; }
  void setAvatarTotalCount(long n) { avatarTotalCount_ = n; }
  const std::vector<std::shared_ptr<QVRelationItem>>& relationItems() const { return relationItems_; }
  const std::vector<std::shared_ptr<QVPersonItem>>& personItems() const { return personItems_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  // Optional: the view makes none.
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  void setLikeButton(std::shared_ptr<ui::Button> b) { likeButton_ = std::move(b); }

 private:
  void fill(const std::vector<std::shared_ptr<QVPersonItem>>& people, int64_t totalCount, bool localImage);
  std::weak_ptr<QVPostAvatarsViewDelegate> delegate_;
  long avatarMaxCount_ = 5;
  long avatarTotalCount_ = 0;
  std::vector<std::shared_ptr<QVRelationItem>> relationItems_;
  std::vector<std::shared_ptr<QVPersonItem>> personItems_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::Button> likeButton_;
};
