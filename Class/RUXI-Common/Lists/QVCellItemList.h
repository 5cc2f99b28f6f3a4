// QVCellItemList: the ordered, forgiving row list that the data sources of the
// table and collection families share. Reads outside the list give nil, nil
// items are ignored, out-of-range changes do nothing; items are compared by
// identity. Trimming removes optional (furniture) rows from both ends.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Platform/UI/IndexPath.h"

template <class Item>
class QVCellItemList {
 public:
  using ItemRef = std::shared_ptr<Item>;
  // The platform's not-found index.
  static constexpr uint64_t kNotFound = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

  const std::vector<ItemRef>& cellItems() const { return items_; }
  std::vector<ItemRef>& mutableCellItems() { return items_; }
  void setCellItems(std::vector<ItemRef> items) {
    items_ = std::move(items);
    std::erase(items_, nullptr);
  }

  bool isEmpty() const { return items_.empty(); }
  uint64_t cellItemsCount() const { return items_.size(); }
  ItemRef cellItemForIndexPath(const ui::IndexPath& path) const {
    return path.row < 0 ? nullptr : cellItemForRow(path.row);
  }
  ItemRef cellItemForRow(uint64_t row) const { return row < items_.size() ? items_[row] : nullptr; }
  ItemRef topCellItem() const { return items_.empty() ? nullptr : items_.front(); }
  ItemRef lastCellItem() const { return items_.empty() ? nullptr : items_.back(); }
  // The first (last) row whose item is a T or a subclass of it.
  template <class T>
  std::shared_ptr<T> firstCellItemForClass() const {
    for (const auto& item : items_)
      if (auto t = std::dynamic_pointer_cast<T>(item)) return t;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> lastCellItemForClass() const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (auto t = std::dynamic_pointer_cast<T>(*it)) return t;
    return nullptr;
  }
  bool containsCellItem(const ItemRef& item) const {
    return item && std::find(items_.begin(), items_.end(), item) != items_.end();
  }
  uint64_t rowIndexForCellItem(const ItemRef& item) const {
    auto it = item ? std::find(items_.begin(), items_.end(), item) : items_.end();
    return it == items_.end() ? kNotFound : static_cast<uint64_t>(it - items_.begin());
  }

  void addCellItem(const ItemRef& item) {
    if (item) items_.push_back(item);
  }
  void addCellItems(const std::vector<ItemRef>& items) {
    for (const auto& item : items) addCellItem(item);
  }
  void extendCellItems(const std::vector<ItemRef>& items) { addCellItems(items); }
  // Becomes row index; an index equal to the count appends, beyond it nothing.
  void insertCellItem(const ItemRef& item, uint64_t index) {
    if (!item || index > items_.size()) return;
    items_.insert(items_.begin() + static_cast<long>(index), item);
  }
  void insertTopCellItems(const std::vector<ItemRef>& items) {
    std::vector<ItemRef> top;
    for (const auto& item : items)
      if (item) top.push_back(item);
    items_.insert(items_.begin(), top.begin(), top.end());
  }
  // Every occurrence.
  void removeCellItem(const ItemRef& item) {
    if (item) std::erase(items_, item);
  }
  void removeCellItems(const std::vector<ItemRef>& items) {
    for (const auto& item : items) removeCellItem(item);
  }
  void removeCellItemAtIndex(uint64_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + static_cast<long>(index));
  }
  void clear() { items_.clear(); }

  // Optional rows from the end, then from the top; optional rows between
  // content rows stay.
  void trim() {
    trimWhile([](const ItemRef&) { return false; });
  }
  // The same, each end stopping at an optional row of class Keep.
  template <class Keep>
  void trimExcept() {
    trimWhile([](const ItemRef& item) { return std::dynamic_pointer_cast<Keep>(item) != nullptr; });
  }

 private:
  template <class KeepFn>
  void trimWhile(KeepFn keep) {
    while (!items_.empty() && items_.back()->isOptional() && !keep(items_.back())) removeCellItem(items_.back());
    while (!items_.empty() && items_.front()->isOptional() && !keep(items_.front())) removeCellItem(items_.front());
  }

  std::vector<ItemRef> items_;
};
