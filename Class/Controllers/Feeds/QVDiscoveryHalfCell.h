// QVDiscoveryHalfCell: draws a QVDiscoveryHalfCellItem as a left and a right
// tile (QVHalfDiscoveryView, (W - 30) / 2 wide, 10 points apart) and reports
// their taps to the list (the featured page answers them):
//   photo          "discoveryHalfCellPostPressedWithInfo:"         control the photo, tagged 10 / 11
//   play button    "discoveryHalfCellPlayButtonPressedWithInfo:"   user info 2 (left) or 4 (right)
//   channel line   "discoveryHalfCellTagPressedWithInfo:"          user info {"tag", "index" 0 / 1}
//   description    "discoveryHalfCellDescriptionPressedWithInfo:"  user info 0 (left) or 1 (right)
// Description labels are tagged 1000 / 1001, play buttons 100 / 101. The
// tiles, their wiring and the player's state are QVHalfTilesCell's, shared with
// the grids' QVHalfFeedCell.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"
#include "Class/Controllers/Feeds/QVHalfTilesCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVDiscoveryHalfCell : public QVHalfTilesCell<QVDefaultCell, QVHalfDiscoveryView> {
 public:
  static constexpr const char* kPostPressed = "discoveryHalfCellPostPressedWithInfo:";
  static constexpr const char* kPlayPressed = "discoveryHalfCellPlayButtonPressedWithInfo:";
  static constexpr const char* kTagPressed = "discoveryHalfCellTagPressedWithInfo:";
  static constexpr const char* kDescriptionPressed = "discoveryHalfCellDescriptionPressedWithInfo:";
  static constexpr int kLeftDescriptionTag = 1000;

  QVDiscoveryHalfCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVDiscoveryHalfCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void maskButtonPressed(const std::shared_ptr<ui::View>& photo) override;

 private:
  class TileDelegate;
  std::shared_ptr<TileDelegate> tileDelegate_;
};
