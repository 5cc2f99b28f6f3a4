// FWTableViewDelegate: the list delegate of the first family's list table
// (normally the list screen): it gives the rows (itemsOfTableView, required)
// and hears selection, display, refresh, load-more, cell actions, touches and
// the table's scroll events (the scroll-view operations, forwarded with the
// same arguments). Every other operation is optional; its default body is
// what the table does when the delegate does not answer it, and an answers...
// query says whether it does where the table's behaviour depends on that.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ScrollView.h"

namespace ui {
class TableView;
class Touch;
class Event;
}  // namespace ui

class FWTableCellItem;
class FWTableView;
class FWTableViewCell;

class FWTableViewDelegate : public ui::ScrollViewDelegate {
 public:
  ~FWTableViewDelegate() override;

  // The list: cell items (for a grouped table, an array of sections).
  virtual std::shared_ptr<fnd::Array> itemsOfTableView(FWTableView& table) = 0;
  virtual void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                            const std::shared_ptr<FWTableCellItem>& item) {}
  virtual void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                                     const ui::IndexPath& path,
                                                                     const std::shared_ptr<FWTableCellItem>& item) {}
  virtual void tableViewSetItemforCellAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                              const ui::IndexPath& path,
                                                              const std::shared_ptr<FWTableCellItem>& item) {}
  // Declared; the table does not send it.
  virtual void tableViewSetCreatedItemforCellAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                                     const ui::IndexPath& path,
                                                                     const std::shared_ptr<FWTableCellItem>& item) {}
  // The last refresh time (seconds); nullopt: the table answers the current time.
  virtual std::optional<double> refreshDateWithTableView(FWTableView& table) { return std::nullopt; }
  // A cell action without a selector.
  virtual void tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
                                          const std::shared_ptr<FWTableCellItem>& item, const fnd::ObjectRef& control,
                                          uint32_t controlEvent, const fnd::Value& userInfo) {}
  // A cell action with a selector, when answered.
  virtual bool answersActionWithSelectorInfo() const { return false; }
  virtual void tableViewActionWithSelectorInfo(FWTableView& table, const std::string& selector,
                                               const fnd::Value& info) {}
  virtual void tableViewCellItemDidDeleteAtIndexPath(FWTableView& table, const std::shared_ptr<FWTableCellItem>& item,
                                                     const ui::IndexPath& path) {}
  // Declared; nothing sends it.
  virtual void tableViewCellItemDidInsertAtIndexPath(FWTableView& table, const std::shared_ptr<FWTableCellItem>& item,
                                                     const ui::IndexPath& path) {}
  // Row editing, asked by the list tables; nullopt: the table's default.
  virtual std::optional<long> tableViewEditingStyleForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    return std::nullopt;
  }
  virtual std::optional<bool> tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    return std::nullopt;
  }
  virtual void tableViewMoveRowAtIndexPathToIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                                      const ui::IndexPath& to) {}
  virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& path) {
    return std::nullopt;
  }
  // Reload the list from the start (a refresh fired).
  virtual void itemsWillReloadWithTableView(FWTableView& table) {}
  // Load the next page (the load-more row came into view).
  virtual void moreItemsWillLoadWithTableView(FWTableView& table) {}
  virtual void tableViewTouchesBeganWithEvent(FWTableView& table,
                                              const std::vector<std::shared_ptr<ui::Touch>>& touches,
                                              ui::Event* event) {}
  virtual void tableViewTouchesEndedWithEvent(FWTableView& table,
                                              const std::vector<std::shared_ptr<ui::Touch>>& touches,
                                              ui::Event* event) {}
};

// The single-section table's editing questions (the list screens answer them).
class FWListTableViewDelegate : public FWTableViewDelegate {
 public:
  virtual std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    return std::nullopt;
  }
  virtual void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, long style,
                                                            const ui::IndexPath& path) {}
};
