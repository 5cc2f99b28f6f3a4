// NSMutableArray(FWGroupTableView): building and changing a sectioned list,
// an outer array of sections, each section an array value of cell items. An
// outer entry that is not an array counts as a missing section.
#pragma once

#include <memory>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/IndexPath.h"

class FWTableCellItem;

namespace NSMutableArrayFWGroupTableView {

// The section at the index when it exists and is an array; nil otherwise.
std::shared_ptr<fnd::Array> sectionDataSourceWithSection(const fnd::Array& sections, long index);
void insertSectionWithCellItems(fnd::Array& sections, const fnd::Array& items, long index);
void appendSecionWithCellItems(fnd::Array& sections, const fnd::Array& items);
void appendSecionWithCellItem(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item);
bool containsCellItem(const fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item);
// In the first section holding it, every occurrence; an emptied section goes too.
void removeCellItem(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item);
void removeSectionIfContainsCellItem(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item);
std::shared_ptr<FWTableCellItem> firstCellItem(const fnd::Array& sections);
std::shared_ptr<FWTableCellItem> lastCellItem(const fnd::Array& sections);
// Appends empty sections until the section exists, then the item to it.
void appendCellItemForSection(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item, long section);
void removeCellItemFromSection(fnd::Array& sections, const std::shared_ptr<FWTableCellItem>& item, long section);
void removeAllCellItemsFromSection(fnd::Array& sections, long section);
std::shared_ptr<FWTableCellItem> cellItemAtIndexPath(const fnd::Array& sections, const ui::IndexPath& path);

}  // namespace NSMutableArrayFWGroupTableView
