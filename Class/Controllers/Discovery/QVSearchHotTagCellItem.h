// QVSearchHotTagCellItem: a row of two tappable names on the search screen's
// first page: recent keywords (type 1, QVTagItem) or hot channels (type 2,
// QVChannelItem). Its raw object is the array of the one or two items shown,
// left first. QVSearchHotTagCell reports a tap on a name as
// "searchHotTagCellActionWithInfo:" with the tapped item as user info.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSearchHotTagCellItem : public QVDefaultCellItem {
 public:
  static constexpr unsigned long kRecentType = 1;
  static constexpr unsigned long kHotType = 2;
  static constexpr size_t kMaxRows = 4;

  QVSearchHotTagCellItem();
  RUXI_CLASS(QVSearchHotTagCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVSearchHotTagCellItem> initWithType(unsigned long type);
  // The rows for a list of items: two a row, at most four rows.
  static std::vector<std::shared_ptr<QVSearchHotTagCellItem>> searchHotTagCellItemsWithTagItems(
      const std::vector<fnd::ObjectRef>& items, unsigned long type);

  unsigned long type() const { return type_; }
  void setType(unsigned long t) { type_ = t; }

 private:
  unsigned long type_ = 0;
};
