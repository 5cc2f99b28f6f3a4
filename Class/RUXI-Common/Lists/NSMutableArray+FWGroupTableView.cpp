/*
 * Edits and searches a list of sections in place, the sections being arrays of cell items. Lookups
 * answer null for an index out of range or an entry that is not an array, and edits leave the list
 * unchanged for a negative section. Items are matched by identity, so two items with equal
 * contents are different. Removing by item can drop a whole section and shift the later ones down,
 * while removing by section number keeps the section in place.
 */
#include "Class/RUXI-Common/Lists/NSMutableArray+FWGroupTableView.h"

#include <algorithm>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

namespace NSMutableArrayFWGroupTableView {

namespace {
// Copies the array, so adding to or removing from the caller's array later does not change the
// section. The items themselves stay shared.
fnd::Value fwGroupNewSection(const fnd::Array& items) { return fnd::Value(std::make_shared<fnd::Array>(items)); }

bool fwGroupHolds(const fnd::Array& rows, const std::shared_ptr<FWTableCellItem>& item) {
  return std::any_of(rows.begin(), rows.end(), [&item](const fnd::Value& v) { return v.object() == item; });
}
}  // namespace

std::shared_ptr<fnd::Array> sectionDataSourceWithSection(const fnd::Array& sections, long index) {
  if (index < 0 || index >= static_cast<long>(sections.size())) return nullptr;
  const fnd::Value& entry = sections[static_cast<size_t>(index)];
  return entry.isArray() ? entry.arrayRef() : nullptr;
}

// An index equal to the section count is allowed and appends; with 2 sections, 0 to 2 are valid
// and 3 is ignored.
void insertSectionWithCellItems(fnd::Array& sections, const fnd::Array& items, long index) {
  if (index < 0 || index > static_cast<long>(sections.size())) return;
  sections.insert(sections.begin() + index, fwGroupNewSection(items));
}

void appendSecionWithCellItems(fnd::Array& sections, const fnd::Array& items) {
  sections.push_back(fwGroupNewSection(items));
}

// A null item adds no section at all, not an empty one.
void appendSecionWithCellItem(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item) {
  if (!item) return;
  appendSecionWithCellItems(sections, fnd::Array{fnd::Value(fnd::ObjectRef(item))});
}

bool containsCellItem(const fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item) {
  if (!item) return false;
  return std::any_of(sections.begin(), sections.end(), [&item](const fnd::Value& s) {
    const fnd::Array* rows = s.arrayPtr();
    return rows && fwGroupHolds(*rows, item);
  });
}

void removeCellItem(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item) {
  if (!item) return;
  for (size_t i = 0; i < sections.size(); ++i) {
    fnd::Array* rows = sections[i].mutableArray();
    if (!rows || !fwGroupHolds(*rows, item)) continue;
    // With rows A, B, A, removing A leaves B and the section stays; with A alone the section goes
    // as well.
    std::erase_if(*rows, [&item](const fnd::Value& v) { return v.object() == item; });
    if (rows->empty()) sections.erase(sections.begin() + static_cast<long>(i));
    // Stopping here keeps the loop from going on with an index that the erase has shifted. The
    // same item in a later section stays.
    return;
  }
}

// Drops the first section holding the item together with its other rows; later sections are not
// looked at.
void removeSectionIfContainsCellItem(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item) {
  if (!item) return;
  for (size_t i = 0; i < sections.size(); ++i) {
    const fnd::Array* rows = sections[i].arrayPtr();
    if (rows && fwGroupHolds(*rows, item)) {
      sections.erase(sections.begin() + static_cast<long>(i));
      return;
    }
  }
}

// Looks at the first section alone: if that is empty the answer is null, even when later sections
// have rows.
std::shared_ptr<FWTableCellItem> firstCellItem(const fnd::Array& sections) {
  if (sections.empty()) return nullptr;
  const fnd::Array* rows = sections.front().arrayPtr();
  return rows && !rows->empty() ? FWCellItemOf(rows->front()) : nullptr;
}

// Likewise looks at the last section alone, so an empty one at the end gives null.
std::shared_ptr<FWTableCellItem> lastCellItem(const fnd::Array& sections) {
  if (sections.empty()) return nullptr;
  const fnd::Array* rows = sections.back().arrayPtr();
  return rows && !rows->empty() ? FWCellItemOf(rows->back()) : nullptr;
}

// With 1 section and a target of 3, empty sections 1, 2 and 3 are added and the item goes into 3.
// If the target entry exists but is not an array, the item is not added.
void appendCellItemForSection(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item, long section) {
  if (!item || section < 0) return;
  while (static_cast<long>(sections.size()) <= section) sections.push_back(fwGroupNewSection({}));
  if (fnd::Array* rows = sections[static_cast<size_t>(section)].mutableArray()) {
    rows->push_back(fnd::Value(fnd::ObjectRef(item)));
  }
}

// Removes every occurrence but keeps a section that becomes empty, unlike removeCellItem, so the
// numbers of the other sections hold.
void removeCellItemFromSection(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item, long section) {
  if (section < 0 || section >= static_cast<long>(sections.size())) return;
  if (fnd::Array* rows = sections[static_cast<size_t>(section)].mutableArray()) {
    std::erase_if(*rows, [&item](const fnd::Value& v) { return v.object() == item; });
  }
}

// The emptied section stays in the list for the same reason.
void removeAllCellItemsFromSection(fnd::Array& sections, long section) {
  if (section < 0 || section >= static_cast<long>(sections.size())) return;
  if (fnd::Array* rows = sections[static_cast<size_t>(section)].mutableArray()) rows->clear();
}

std::shared_ptr<FWTableCellItem> cellItemAtIndexPath(const fnd::Array& sections, const ui::IndexPath& path) {
  auto rows = sectionDataSourceWithSection(sections, path.section);
  // The section lookup has checked path.section, so just the row is left to check.
  if (!rows || path.row < 0 || path.row >= static_cast<long>(rows->size())) return nullptr;
  return FWCellItemOf((*rows)[static_cast<size_t>(path.row)]);
}

}  // namespace NSMutableArrayFWGroupTableView
