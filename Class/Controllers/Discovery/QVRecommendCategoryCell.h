// QVRecommendCategoryCell: draws a QVRecommendCategoryCellItem as two category
// tiles (view tags 10 and 11) of (row width - 5) / 2, 5 points apart, a tile
// beyond the row's categories hidden. Pictures come from the download cache
// when the row is filled and are fetched in the list's image pass. A tile's
// check button reports "categoryButtonPressedWithInfo:" with the tile's
// position (0 or 1) as user info.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Discovery/QVRrecommendCategoryView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVRecommendCategoryCell : public QVDefaultCell,
                                public QVRrecommendCategoryViewDelegate,
                                public QVCellImageShowing {
 public:
  static constexpr const char* kCategoryButtonPressed = "categoryButtonPressedWithInfo:";
  static constexpr long kFirstTileTag = 10;

  QVRecommendCategoryCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVRecommendCategoryCell() override;
  RUXI_CLASS(QVRecommendCategoryCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void qvRrecommendCategoryViewDidSelect(QVRrecommendCategoryView& view) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::vector<std::shared_ptr<QVRrecommendCategoryView>>& recommendCategoryViewArray() const {
    return recommendCategoryViewArray_;
  }
  // The tile with the view tag, nil for any other tag.
  std::shared_ptr<QVRrecommendCategoryView> tileWithTag(long tag) const;

 private:
  void fillTiles(bool local);
  std::vector<std::shared_ptr<QVRrecommendCategoryView>> recommendCategoryViewArray_;
};
