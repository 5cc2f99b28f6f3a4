/*
 * Describes the publishing row to the list and keeps its progress item current. It listens to the
 * upload notification independently of the cell, so the number survives while no cell shows the
 * row, and a cell that takes the item later starts from it.
 */
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCell.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"

QVPublishProgressCellItem::QVPublishProgressCellItem() {
  setCellClass<QVPublishProgressCell>();
  setCellHeight(kCellHeight);
  setCellSelectionStyle(1);
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
}

std::shared_ptr<QVPublishProgressCellItem> QVPublishProgressCellItem::initWithProgressItem(
    const std::shared_ptr<QVPublishProgressItem>& item) {
  auto cellItem = std::make_shared<QVPublishProgressCellItem>();
  cellItem->setRawObject(fnd::Value(fnd::ObjectRef(item)));
  // Subscribed here and not in the constructor, so an item made directly with the constructor does
  // not follow progress.
  cellItem->progressToken_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVPostUploadProgressNotification, cellItem.get(), &QVPublishProgressCellItem::progressChanged);
  return cellItem;
}

std::shared_ptr<QVPublishProgressItem> QVPublishProgressCellItem::progressItem() const {
  return as<QVPublishProgressItem>();
}

void QVPublishProgressCellItem::progressChanged(const fnd::Notification& n) {
  auto item = progressItem();
  const fnd::Value& id = n.userInfo.get("sessionID");
  // Other jobs' reports arrive here too; an item without an id matches none.
  if (!item || !id.isString() || item->qvId() != id.string()) return;
  item->setUploadProgress(static_cast<float>(n.userInfo.get("uploadProgress").doubleValue()));
}
