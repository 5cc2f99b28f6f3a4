// QVDiscoveryHalfCell: draws a QVDiscoveryHalfCellItem as a left and a right
// tile (QVHalfDiscoveryView, (W - 30) / 2 wide, 10 points apart) and reports
// their taps to the list (the featured page answers them):
//   photo          "discoveryHalfCellPostPressedWithInfo:"         control the photo, tagged 10 / 11
//   play button    "discoveryHalfCellPlayButtonPressedWithInfo:"   user info 2 (left) or 4 (right)
//   channel line   "discoveryHalfCellTagPressedWithInfo:"          user info {"tag", "index" 0 / 1}
//   description    "discoveryHalfCellDescriptionPressedWithInfo:"  user info 0 (left) or 1 (right)
// Description labels are tagged 1000 / 1001, play buttons 100 / 101.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVHalfDiscoveryView;

class QVDiscoveryHalfCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPostPressed = "discoveryHalfCellPostPressedWithInfo:";
  static constexpr const char* kPlayPressed = "discoveryHalfCellPlayButtonPressedWithInfo:";
  static constexpr const char* kTagPressed = "discoveryHalfCellTagPressedWithInfo:";
  static constexpr const char* kDescriptionPressed = "discoveryHalfCellDescriptionPressedWithInfo:";
  static constexpr int kLeftPhotoTag = 10;
  static constexpr int kLeftPlayButtonTag = 100;
  static constexpr int kLeftDescriptionTag = 1000;

  QVDiscoveryHalfCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVDiscoveryHalfCell, QVDefaultCell)

  const std::shared_ptr<QVHalfDiscoveryView>& leftView() const { return leftView_; }
  const std::shared_ptr<QVHalfDiscoveryView>& rightView() const { return rightView_; }

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  // The player's state for the row's playing side(s); the other side shows stopped.
  void playerStateDidChange(unsigned long playType, unsigned long state);

  void maskButtonPressed(const std::shared_ptr<ui::View>& photo);
  void playButtonPressed(const std::shared_ptr<ui::View>& button);

 private:
  class TileDelegate;
  void wireTile(const std::shared_ptr<QVHalfDiscoveryView>& tile);
  std::shared_ptr<QVHalfDiscoveryView> leftView_;
  std::shared_ptr<QVHalfDiscoveryView> rightView_;
  std::shared_ptr<TileDelegate> tileDelegate_;
  // Controls are connected at the first setItem, once the cell is owned.
  bool wired_ = false;
};
