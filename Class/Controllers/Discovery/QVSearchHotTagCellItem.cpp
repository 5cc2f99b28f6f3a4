#include "Class/Controllers/Discovery/QVSearchHotTagCellItem.h"

#include "Class/Controllers/Discovery/QVSearchHotTagCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVSearchHotTagCellItem::QVSearchHotTagCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVSearchHotTagCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
  setCellHeight(35);
  setCellWidth(UIDeviceTools::screenWidth());
}

std::shared_ptr<QVSearchHotTagCellItem> QVSearchHotTagCellItem::initWithType(unsigned long type) {
  auto item = std::make_shared<QVSearchHotTagCellItem>();
  item->setType(type);
  return item;
}

std::vector<std::shared_ptr<QVSearchHotTagCellItem>> QVSearchHotTagCellItem::searchHotTagCellItemsWithTagItems(
    const std::vector<fnd::ObjectRef>& items, unsigned long type) {
  std::vector<std::shared_ptr<QVSearchHotTagCellItem>> rows;
  fnd::Array pair;
  for (size_t i = 0; i < items.size() && rows.size() < kMaxRows; ++i) {
    pair.push_back(fnd::Value(items[i]));
    if (pair.size() == 2 || i + 1 == items.size()) {
      auto row = initWithType(type);
      row->setRawObject(fnd::Value(std::move(pair)));
      rows.push_back(std::move(row));
      pair = fnd::Array();
    }
  }
  return rows;
}
