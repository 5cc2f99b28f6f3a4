/*
 * Packs categories into table rows of two and unpacks them again for the cell. The static builder
 * stores each pair as the row's raw object, and categories() reads it back in the same order, so a
 * tile's position is also the index of its category.
 */
#include "Class/Controllers/Discovery/QVRecommendCategoryCellItem.h"

#include "Class/Controllers/Discovery/QVRecommendCategoryCell.h"
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVRecommendCategoryCellItem::QVRecommendCategoryCellItem()
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVRecommendCategoryCell>();
  const double width = UIDeviceTools::screenWidth();
  setCellWidth(width);
  // On a 320-point screen this is 157.5 * 0.68 = 107.1 points.
  setCellHeight((width - kGap) * 0.5 * kHeightRatio);
  setSelectable(false);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
}

std::vector<std::shared_ptr<FWTableCellItem>>
QVRecommendCategoryCellItem::recommendCategoryCellItemsWithPersonsGroupItems(
    const std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>>& groups) {
  std::vector<std::shared_ptr<FWTableCellItem>> rows;
  fnd::Array pair;
  for (size_t i = 0; i < groups.size(); ++i) {
    pair.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(groups[i])));
    // Closes a row at two categories or at the end of the list: three categories give a pair, a
    // spacer, a single and a spacer. An empty list gives no rows.
    if (pair.size() == 2 || i + 1 == groups.size()) {
      auto row = std::make_shared<QVRecommendCategoryCellItem>();
      row->setRawObject(fnd::Value(std::move(pair)));
      rows.push_back(row);
      rows.push_back(FWTablePlaceholderCellItem::itemWithHeight(kGap));
      // The array was moved from above, so it is replaced to start the next pair empty.
      pair = fnd::Array();
    }
  }
  return rows;
}

std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> QVRecommendCategoryCellItem::categories() const {
  std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> out;
  // Entries of another class are dropped, and a raw object that isn't an array gives an empty
  // result.
  if (const fnd::Array* pair = rawObject().arrayPtr())
    for (const auto& entry : *pair)
      if (auto group = entry.objectAs<QVRecommendPersonsGroupItem>()) out.push_back(group);
  return out;
}
