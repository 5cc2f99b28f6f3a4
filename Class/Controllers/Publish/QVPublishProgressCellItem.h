// QVPublishProgressCellItem: the followed timeline's row of a post being
// published: its raw object is the post's QVPublishProgressItem, whose
// progress it keeps up to date from "PostUploadProgress". Height 70, no
// accessory, no separator line.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVPublishProgressItem;

class QVPublishProgressCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kCellHeight = 70;

  QVPublishProgressCellItem();
  RUXI_CLASS(QVPublishProgressCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVPublishProgressCellItem> initWithProgressItem(
      const std::shared_ptr<QVPublishProgressItem>& item);

  std::shared_ptr<QVPublishProgressItem> progressItem() const;
  // "PostUploadProgress" of this item's job: the item takes its progress.
  void progressChanged(const fnd::Notification& n);

 private:
  fnd::NotificationCenter::Token progressToken_;
};
