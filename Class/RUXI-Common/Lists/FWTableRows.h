// FWTableRows: the typed view of a first-family list's rows. The table reads a
// screen's rows as an array of object values (the screen's dataSource, one
// section of a grouped screen's); screens add, find and read them through this
// view, with the names of the second family's row list (QVCellItemList.h):
//
//   auto rows = this->rows();                                  // QVRXTableViewController
//   rows.clear();
//   for (const auto& post : posts) rows.addCellItemWithObject<QVPostFeedCellItem>(post);
//   rows.addCellItem(FWTableMoreCellItem::cellItem());         // a framework row
//   auto post = rows.cellItemForRow(0)->as<QVPostItem>();      // what a row shows
//
// Every operation is forgiving as the second family's: reads outside the list
// (and of an entry that is not a cell item) give nil, nil items are ignored,
// out-of-range changes do nothing, items are compared by identity.
//
// The view shares the array it was made from: changes are the screen's own
// rows, seen by the table at its next reload. A screen that replaces its array
// (setDataSource) takes a new view.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/IndexPath.h"

class FWTableRows {
 public:
  // The platform's not-found index.
  static constexpr uint64_t kNotFound = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

  // A view of these rows; nil gives an empty list of its own.
  explicit FWTableRows(std::shared_ptr<fnd::Array> rows)
      : rows_(rows ? std::move(rows) : std::make_shared<fnd::Array>()) {}

  // The array the table reads.
  const std::shared_ptr<fnd::Array>& array() const { return rows_; }

  // ---- Reading ----------------------------------------------------------------------
  bool isEmpty() const { return rows_->empty(); }
  uint64_t cellItemsCount() const { return rows_->size(); }
  FWTableCellItemRef cellItemForRow(uint64_t row) const {
    return row < rows_->size() ? FWCellItemOf((*rows_)[static_cast<size_t>(row)]) : nullptr;
  }
  FWTableCellItemRef cellItemForIndexPath(const ui::IndexPath& path) const {
    return path.row < 0 ? nullptr : cellItemForRow(static_cast<uint64_t>(path.row));
  }
  FWTableCellItemRef topCellItem() const { return rows_->empty() ? nullptr : FWCellItemOf(rows_->front()); }
  FWTableCellItemRef lastCellItem() const { return rows_->empty() ? nullptr : FWCellItemOf(rows_->back()); }
  // The first (last) row whose item is a T or a subclass of it.
  template <class T>
  std::shared_ptr<T> firstCellItemForClass() const {
    for (const auto& entry : *rows_)
      if (auto t = entry.objectAs<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> lastCellItemForClass() const {
    for (auto it = rows_->rbegin(); it != rows_->rend(); ++it)
      if (auto t = it->objectAs<T>()) return t;
    return nullptr;
  }
  // What the rows show that is a T, in row order (rows showing something else
  // are passed over).
  template <class T>
  std::vector<std::shared_ptr<T>> objectsOfClass() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& entry : *rows_)
      if (auto item = FWCellItemOf(entry))
        if (auto t = item->as<T>()) out.push_back(std::move(t));
    return out;
  }
  bool containsCellItem(const FWTableCellItemRef& item) const { return rowIndexForCellItem(item) != kNotFound; }
  uint64_t rowIndexForCellItem(const FWTableCellItemRef& item) const {
    if (!item) return kNotFound;
    for (size_t i = 0; i < rows_->size(); ++i)
      if ((*rows_)[i].object().get() == item.get()) return i;
    return kNotFound;
  }

  // ---- Changing ---------------------------------------------------------------------
  void addCellItem(const FWTableCellItemRef& item) {
    if (item) rows_->push_back(fnd::Value(item));
  }
  void addCellItems(const std::vector<FWTableCellItemRef>& items) {
    for (const auto& item : items) addCellItem(item);
  }
  // A new row of the given item class showing the object, appended; answers it.
  template <class CellItem>
  std::shared_ptr<CellItem> addCellItemWithObject(const fnd::ObjectRef& object) {
    auto item = std::make_shared<CellItem>();
    item->setRawObject(fnd::Value(object));
    addCellItem(item);
    return item;
  }
  // Becomes row index; an index equal to the count appends, beyond it nothing.
  void insertCellItem(const FWTableCellItemRef& item, uint64_t index) {
    if (!item || index > rows_->size()) return;
    rows_->insert(rows_->begin() + static_cast<long>(index), fnd::Value(item));
  }
  // Every occurrence.
  void removeCellItem(const FWTableCellItemRef& item) {
    if (!item) return;
    std::erase_if(*rows_, [&item](const fnd::Value& entry) { return entry.object().get() == item.get(); });
  }
  void removeCellItemAtIndex(uint64_t index) {
    if (index < rows_->size()) rows_->erase(rows_->begin() + static_cast<long>(index));
  }
  void clear() { rows_->clear(); }

  // ---- Walking (row order; an entry that is not a cell item reads nil) --------------------
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = FWTableCellItemRef;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = FWTableCellItemRef;
    Iterator() = default;
    explicit Iterator(fnd::Array::const_iterator at) : at_(at) {}
    FWTableCellItemRef operator*() const { return FWCellItemOf(*at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    fnd::Array::const_iterator at_;
  };
  Iterator begin() const { return Iterator(rows_->cbegin()); }
  Iterator end() const { return Iterator(rows_->cend()); }

 private:
  std::shared_ptr<fnd::Array> rows_;
};
