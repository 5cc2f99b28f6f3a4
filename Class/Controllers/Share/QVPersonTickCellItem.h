// Rows that show a person or a contact for picking:
//
// QVPersonTickCellItem: a person (QVPersonTickItem) in the mention picker's
// lists, 65 points, drawn by QVPersonTickCell. Its own tick flag also ticks the
// person when set.
// QVExternalPersonCellItem: the same, 75 points, for the invitation lists.
// QVAddressbookPersonCellItem: one number of one contact
// (QVAddressBookPersonItem), 55 points, drawn by QVAddressbookPersonCell; its
// tick flag is its own.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAddressBookPersonItem;
class QVPersonTickItem;

class QVPersonTickCellItem : public QVDefaultCellItem {
 public:
  explicit QVPersonTickCellItem(const std::shared_ptr<QVPersonTickItem>& person = nullptr);
  RUXI_CLASS(QVPersonTickCellItem, QVDefaultCellItem)

  std::shared_ptr<QVPersonTickItem> personTickItem() const;
  bool ticked() const { return ticked_; }
  void setTicked(bool ticked);

 private:
  bool ticked_ = false;
};

class QVExternalPersonCellItem : public QVPersonTickCellItem {
 public:
  explicit QVExternalPersonCellItem(const std::shared_ptr<QVPersonTickItem>& person = nullptr);
  RUXI_CLASS(QVExternalPersonCellItem, QVPersonTickCellItem)
};

class QVAddressbookPersonCellItem : public QVDefaultCellItem {
 public:
  explicit QVAddressbookPersonCellItem(const std::shared_ptr<QVAddressBookPersonItem>& contact = nullptr);
  RUXI_CLASS(QVAddressbookPersonCellItem, QVDefaultCellItem)

  std::shared_ptr<QVAddressBookPersonItem> contact() const;
  bool ticked() const { return ticked_; }
  void setTicked(bool ticked) { ticked_ = ticked; }

 private:
  bool ticked_ = false;
};
