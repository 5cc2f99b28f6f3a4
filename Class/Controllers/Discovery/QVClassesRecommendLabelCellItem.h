// QVClassesRecommendLabelCellItem: the heading row of the interest onboarding,
// its title over a pill centred in the row; 54 points high, not selectable,
// no separator or accessory.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVClassesRecommendLabelCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 54;

  QVClassesRecommendLabelCellItem();
  RUXI_CLASS(QVClassesRecommendLabelCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVClassesRecommendLabelCellItem> initWithTitle(const std::string& title);
};
