/*
 * Describes a plain heading row to the list: the constructor fixes cell class, size and look, and
 * the factory adds the title that the cell shows.
 */
#include "Class/Controllers/Discovery/QVClassesRecommendLabelCellItem.h"

#include "Class/Controllers/Discovery/QVClassesRecommendLabelCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVClassesRecommendLabelCellItem::QVClassesRecommendLabelCellItem()
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVClassesRecommendLabelCell>();
  // The cell centres its pill by this width when it is built, so it is set here rather than later.
  setCellWidth(UIDeviceTools::screenWidth());
  setCellHeight(kHeight);
  setSelectable(false);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
}

std::shared_ptr<QVClassesRecommendLabelCellItem> QVClassesRecommendLabelCellItem::initWithTitle(
    const std::string& title) {
  auto item = std::make_shared<QVClassesRecommendLabelCellItem>();
  item->setTitleString(title);
  return item;
}
