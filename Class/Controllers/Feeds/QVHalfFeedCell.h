// QVHalfFeedCell: draws a QVHalfFeedCellItem as a left and a right tile and
// reports their taps to the list (the grid answers them):
//   photo          "halfFeedCellPostPressedWithInfo:"       control tagged 10 / 11
//   avatar         "halfFeedCellAvatarPressedWithInfo:"     control tagged 0 / 1
//   play button    "halfFeedCellPlayButtonPressedWithInfo:" user info 2 (left) or 4
//   channel line   "halfFeedCellTagPressedWithInfo:"        user info the channel name
// A tap on a description does nothing. The tiles, their wiring and the
// player's state are QVHalfTilesCell's, shared with the featured page's
// QVDiscoveryHalfCell.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Feeds/QVFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfSizeFeedView.h"
#include "Class/Controllers/Feeds/QVHalfTilesCell.h"

class QVHalfFeedCell : public QVHalfTilesCell<QVFeedCell, QVHalfSizeFeedView> {
 public:
  static constexpr const char* kPostPressed = "halfFeedCellPostPressedWithInfo:";
  static constexpr const char* kAvatarPressed = "halfFeedCellAvatarPressedWithInfo:";
  static constexpr const char* kPlayPressed = "halfFeedCellPlayButtonPressedWithInfo:";
  static constexpr const char* kTagPressed = "halfFeedCellTagPressedWithInfo:";
  static constexpr int kLeftAvatarTag = 0;

  QVHalfFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVHalfFeedCell, QVFeedCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  void maskButtonPressed(const std::shared_ptr<ui::View>& photo) override;
  void avatarViewPressed(const std::shared_ptr<ui::View>& avatar);

 protected:
  void wireTile(const std::shared_ptr<QVHalfSizeFeedView>& tile) override;

 private:
  class TileDelegate;
  std::shared_ptr<TileDelegate> tileDelegate_;
};
