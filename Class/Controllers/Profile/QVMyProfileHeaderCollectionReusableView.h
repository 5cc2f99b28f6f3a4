// QVMyProfileHeaderCollectionReusableView: the own profile tab's header: a
// white panel holding the info view (avatar, name, marks, signature) and the
// row of four counters (posts, followings, followers with the new-follower
// badge, plays). Taps go to the delegate: the info view and its avatar as the
// avatar, the posts counter as "Ruxi", the followings and followers counters;
// the plays counter does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionViewCell.h"

class QVMyProfileInfoView;

// Every message is optional: a delegate that does not answer one is skipped.
class QVMyProfileHeaderDeleagte {
 public:
  virtual ~QVMyProfileHeaderDeleagte() = default;
  virtual void qvMyProfileHeaderAvatarButtonPressed() {}
  virtual void qvMyProfileHeaderRuxiButtonPressed() {}
  virtual void qvMyProfileHeaderfollowingButtonPressed() {}
  virtual void qvMyProfileHeaderfollowerButtonPressed() {}
};

class QVMyProfileHeaderCollectionReusableView : public ui::CollectionReusableView,
                                                public QVOperationCollectionViewDelegate {
 public:
  static constexpr double kHeight = 162;
  static constexpr double kSignatureWidth = 290;
  static constexpr long kSignatureMaxLines = 6;

  explicit QVMyProfileHeaderCollectionReusableView(const ui::Rect& frame);
  RUXI_CLASS(QVMyProfileHeaderCollectionReusableView, ui::CollectionReusableView)

  // Fills the header from the signed-in user.
  void loadSource();
  void qvOperationCollectionViewPressWithType(uint64_t type) override;
  // The panel and the counter row follow the header's size.
  void layoutSubviews() override;

  std::shared_ptr<QVMyProfileHeaderDeleagte> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVMyProfileHeaderDeleagte>& d) { delegate_ = d; }
  int64_t followerMessageCount() const { return followerMessageCount_; }
  void setFollowerMessageCount(int64_t c) { followerMessageCount_ = c; }
  const std::shared_ptr<ui::View>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<QVMyProfileInfoView>& profileInfoView() const { return profileInfoView_; }
  const std::shared_ptr<QVOperationCollectionView>& bottomView() const { return bottomView_; }

 private:
  void avatarPressed();
  std::weak_ptr<QVMyProfileHeaderDeleagte> delegate_;
  int64_t followerMessageCount_ = 0;
  std::shared_ptr<ui::View> groundView_;
  std::shared_ptr<ui::View> backGroundImageView_;
  std::shared_ptr<QVMyProfileInfoView> profileInfoView_;
  std::shared_ptr<QVOperationCollectionView> bottomView_;
};
