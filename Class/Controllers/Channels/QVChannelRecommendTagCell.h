// QVChannelRecommendTagCell: a recommendation row of one tag: the tag's icon
// (from the cache while the row fills, downloaded in the list's image pass)
// and its name.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Channels/QVChannelRecommendCell.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"

class QVChannelRecommendTagCell : public QVChannelRecommendCell, public QVCellImageShowing {
 public:
  using QVChannelRecommendCell::QVChannelRecommendCell;
  RUXI_CLASS(QVChannelRecommendTagCell, QVChannelRecommendCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
};
