/*
 * Describes the table row for a just published post: it names the cell class, fixes the row's look
 * and carries the post as its raw object.
 */
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"

#include "Class/Controllers/Publish/QVPublishSuccedShareCell.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

QVPublishSuccedShareCellItem::QVPublishSuccedShareCellItem() {
  setCellClass<QVPublishSuccedShareCell>();
  // The cell's 50-point picture starts at 10, so 70 leaves equal margins.
  setCellHeight(kCellHeight);
  setCellSelectionStyle(0);
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setSelectable(false);
  setShowSeperatorLine(true);
}

std::shared_ptr<QVPublishSuccedShareCellItem> QVPublishSuccedShareCellItem::initWithPostItem(
    const std::shared_ptr<QVPostItem>& post) {
  auto item = std::make_shared<QVPublishSuccedShareCellItem>();
  item->setRawObject(fnd::Value(fnd::ObjectRef(post)));
  return item;
}

std::shared_ptr<QVPostItem> QVPublishSuccedShareCellItem::postItem() const { return as<QVPostItem>(); }
