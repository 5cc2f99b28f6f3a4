// QVReceivedGiftListCell: three gift tiles with their counts, four equal gaps
// around them (g = (screen width - 294) / 4), top 10; a tile without a line is
// hidden. A tap on a tile reports "receivedGiftItemViewPressedWithInfo:" to the
// list with the tile as control and the line's gift as user info.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVGiftItemLargeView;

class QVReceivedGiftListCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kGiftPressed = "receivedGiftItemViewPressedWithInfo:";

  QVReceivedGiftListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVReceivedGiftListCell, QVDefaultCell)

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
