// QVRecommendCategoryCellItem: a row of the interest onboarding holding one or
// two categories (its raw object, a list of QVRecommendPersonsGroupItem) side
// by side; (screen width - 5) x 0.5 x 0.68 high, not selectable, no
// highlight, accessory or separator.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVRecommendPersonsGroupItem;

class QVRecommendCategoryCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kGap = 5;
  static constexpr double kHeightRatio = 0.68;

  QVRecommendCategoryCellItem();
  RUXI_CLASS(QVRecommendCategoryCellItem, QVDefaultCellItem)

  // The categories paired in order (an odd count ends with a row of one), each
  // row followed by a 5-point blank row.
  static std::vector<std::shared_ptr<FWTableCellItem>> recommendCategoryCellItemsWithPersonsGroupItems(
      const std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>>& groups);
  // The categories of the row, in tile order.
  std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> categories() const;
};
