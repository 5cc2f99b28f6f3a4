/*
 * Sets up the rows for picking people and contacts, fixing the cell class and height and keeping
 * the person or contact as the row's raw object. The accessors read that object back by type.
 */
#include "Class/Controllers/Share/QVPersonTickCellItem.h"

#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVTickCell.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"

QVPersonTickCellItem::QVPersonTickCellItem(const std::shared_ptr<QVPersonTickItem>& person)
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVPersonTickCell>();
  setSelectable(true);
  setCellHeight(65);
  // A null person leaves the raw object unset, which setTicked allows for.
  if (person) setRawObject(fnd::Value(person));
}

std::shared_ptr<QVPersonTickItem> QVPersonTickCellItem::personTickItem() const { return as<QVPersonTickItem>(); }

// Writes both flags, but only in this direction: ticking the person directly leaves the row's own
// flag as it was.
void QVPersonTickCellItem::setTicked(bool ticked) {
  ticked_ = ticked;
  if (auto person = personTickItem()) person->setTicked(ticked);
}

QVExternalPersonCellItem::QVExternalPersonCellItem(const std::shared_ptr<QVPersonTickItem>& person)
    : QVPersonTickCellItem(person) {
  // Runs after the base constructor has set 65, so 75 is the height that stays.
  setCellHeight(75);
}

QVAddressbookPersonCellItem::QVAddressbookPersonCellItem(const std::shared_ptr<QVAddressBookPersonItem>& contact)
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVAddressbookPersonCell>();
  setSelectable(true);
  setCellHeight(55);
  if (contact) setRawObject(fnd::Value(contact));
}

std::shared_ptr<QVAddressBookPersonItem> QVAddressbookPersonCellItem::contact() const {
  return as<QVAddressBookPersonItem>();
}
