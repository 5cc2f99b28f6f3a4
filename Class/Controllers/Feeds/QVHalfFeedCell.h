// QVHalfFeedCell: draws a QVHalfFeedCellItem as a left and a right tile and
// reports their taps to the list (the grid answers them):
//   photo          "halfFeedCellPostPressedWithInfo:"       control tagged 10 / 11
//   avatar         "halfFeedCellAvatarPressedWithInfo:"     control tagged 0 / 1
//   play button    "halfFeedCellPlayButtonPressedWithInfo:" user info 2 (left) or 4
//   channel line   "halfFeedCellTagPressedWithInfo:"        user info the channel name
// A tap on a description does nothing.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"

class QVHalfSizeFeedView;

class QVHalfFeedCell : public QVFeedCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPostPressed = "halfFeedCellPostPressedWithInfo:";
  static constexpr const char* kAvatarPressed = "halfFeedCellAvatarPressedWithInfo:";
  static constexpr const char* kPlayPressed = "halfFeedCellPlayButtonPressedWithInfo:";
  static constexpr const char* kTagPressed = "halfFeedCellTagPressedWithInfo:";
  static constexpr int kLeftAvatarTag = 0;
  static constexpr int kLeftPhotoTag = 10;
  static constexpr int kLeftPlayButtonTag = 100;

  QVHalfFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVHalfFeedCell, QVFeedCell)

  const std::shared_ptr<QVHalfSizeFeedView>& leftView() const { return leftView_; }
  const std::shared_ptr<QVHalfSizeFeedView>& rightView() const { return rightView_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  // The player's state for the row's playing side(s).
  void playerStateDidChange(unsigned long playType, unsigned long state);

  void maskButtonPressed(const std::shared_ptr<ui::View>& photo);
  void avatarViewPressed(const std::shared_ptr<ui::View>& avatar);
  void playButtonPressed(const std::shared_ptr<ui::View>& button);

 private:
  class TileDelegate;
  void wireTile(const std::shared_ptr<QVHalfSizeFeedView>& tile);
  std::shared_ptr<QVHalfSizeFeedView> leftView_;
  std::shared_ptr<QVHalfSizeFeedView> rightView_;
  std::shared_ptr<TileDelegate> tileDelegate_;
  // Controls are connected at the first setItem, once the cell is owned.
  bool wired_ = false;
};
