// QVGiftTilesCell: the row of three large gift tiles the gift lists share,
// four equal gaps around them (g = (screen width - 294) / 4) at the top the
// list gives; a tile with nothing to show is hidden. A tap on a tile with a
// gift reports the list's selector with the tile as control and the gift as
// user info. Pictures come from the download cache when the row is filled and
// are downloaded when the list asks the row to show its images.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVGiftItem;
class QVGiftItemLargeView;

class QVGiftTilesCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  RUXI_CLASS(QVGiftTilesCell, QVDefaultCell)

  // Fills the tiles, pictures from the download cache only.
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The same with the pictures downloaded when not cached.
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void giftItemViewPressed(const fnd::ObjectRef& sender);

  const std::vector<std::shared_ptr<QVGiftItemLargeView>>& giftItemViews() const { return giftItemViews_; }

 protected:
  QVGiftTilesCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item,
                  double tileTop, const char* pressedSelector);
  // How many tiles the row fills, from the first.
  virtual size_t filledTileCount() const = 0;
  // The gift a filled tile shows (nil: the tile shows no name or picture and takes no tap).
  virtual std::shared_ptr<QVGiftItem> giftAtIndex(size_t index) const = 0;
  // What the row says of that gift beside its name: a price or a count.
  virtual void fillTile(QVGiftItemLargeView& tile, size_t index) const = 0;

 private:
  void fill(bool download);
  std::vector<std::shared_ptr<QVGiftItemLargeView>> giftItemViews_;
  const char* pressedSelector_;
  bool wired_ = false;
};
