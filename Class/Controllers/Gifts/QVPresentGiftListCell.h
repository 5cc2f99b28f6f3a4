// QVPresentGiftListCell: three gift tiles with their prices, four equal gaps
// around them (g = (screen width - 294) / 4), top 15; a tile without a gift is
// hidden. A tap on a tile reports "presentGiftButtonPressedWithInfo:" to the
// list with the tile as control and its gift as user info.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVGiftItemLargeView;

class QVPresentGiftListCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kGiftPressed = "presentGiftButtonPressedWithInfo:";

  QVPresentGiftListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPresentGiftListCell, QVDefaultCell)

  // Fills the tiles, pictures from the download cache only.
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The same with the pictures downloaded when not cached.
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void giftItemViewPressed(const fnd::ObjectRef& sender);

  const std::vector<std::shared_ptr<QVGiftItemLargeView>>& giftItemViews() const { return giftItemViews_; }

 private:
  void fill(bool download);
  std::vector<std::shared_ptr<QVGiftItemLargeView>> giftItemViews_;
  bool wired_ = false;
};
