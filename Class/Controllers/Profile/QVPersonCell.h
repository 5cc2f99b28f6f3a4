// QVPersonCell: a person row drawn from its QVPersonCellItem: the 45-point
// avatar, the name with the verified icon, the optional detail line with its
// source icon, the follower count in follower-count mode, the two microblog
// verification icons (placed, hidden until a screen shows them) and the
// relation button at the right end, or a spinner in its place while a relation
// request runs. Everything lies in the swipe row's container (40 points left of
// the cell); the row has no swipe menu.
//
// A tap on the relation button reaches the list as a plain cell action with the
// button as control; its tag says the action: 1 unblock, 2 unfollow, 3 follow.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"

class QVAvatarView;
class QVFlatSwitch;
class QVPersonCellItem;
class QVPersonNameLabel;
class QVRelationOperationButton;
namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace ui

class QVPersonCell : public QVRXSwipeCell, public QVCellImageShowing {
 public:
  static constexpr long kUnblockTag = 1;
  static constexpr long kUnfollowTag = 2;
  static constexpr long kFollowTag = 3;
  static constexpr double kFadeInDuration = 0.2;

  QVPersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVPersonCell() override;
  RUXI_CLASS(QVPersonCell, QVRXSwipeCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void setHighlighted(bool highlighted, bool animated) override;
  using QVRXSwipeCell::setHighlighted;
  // A person row has no swipe menu: a swipe either way does nothing.
  void rightSwipeGesture(const fnd::ObjectRef&) override {}
  void leftSwipeGesture(const fnd::ObjectRef&) override {}

  // Reports the relation button's tap to the table.
  void operationButtonPressed(const fnd::ObjectRef& sender);
  // 2 when the row's person is followed (one way or both), else 3.
  static long operationTypeFromPersonItem(const QVPersonCellItem& item);

  const std::shared_ptr<QVAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<QVPersonNameLabel>& nameTitleLabel() const { return nameTitleLabel_; }
  const std::shared_ptr<ui::Label>& signatureLabel();
  const std::shared_ptr<ui::Label>& followerCountLabel();
  const std::shared_ptr<ui::ImageView>& weiboVerifiedImageView() const { return weiboVerifiedImageView_; }
  const std::shared_ptr<ui::ImageView>& qqWeiboVerifiedImageView() const { return qqWeiboVerifiedImageView_; }
  const std::shared_ptr<ui::ImageView>& userSourceImageView() const { return userSourceImageView_; }
  const std::shared_ptr<QVRelationOperationButton>& operationButton();
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
  // An empty slot: a screen that needs a switch on the row places one here.
  const std::shared_ptr<QVFlatSwitch>& watchedSwitch() const { return watchedSwitch_; }
  void setWatchedSwitch(std::shared_ptr<QVFlatSwitch> s) { watchedSwitch_ = std::move(s); }

 private:
  std::shared_ptr<QVAvatarView> avatarView_;
  std::shared_ptr<QVPersonNameLabel> nameTitleLabel_;
  std::shared_ptr<ui::Label> signatureLabel_;
  std::shared_ptr<ui::Label> followerCountLabel_;
  std::shared_ptr<ui::ImageView> weiboVerifiedImageView_;
  std::shared_ptr<ui::ImageView> qqWeiboVerifiedImageView_;
  std::shared_ptr<ui::ImageView> userSourceImageView_;
  std::shared_ptr<QVRelationOperationButton> operationButton_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<QVFlatSwitch> watchedSwitch_;
};
