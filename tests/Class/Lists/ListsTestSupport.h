// Shared pieces of the list suites: the UI-kit fixture (virtual time, a 320 x
// 480 window, fixed text metrics, the theme), a list delegate that records
// what its table tells it, and a host that puts a table into the window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewDelegate.h"
#include "Class/RUXI-Common/Lists/FWGroupTableViewDelegate.h"
#include "Platform/Foundation/Value.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

class FWTableView;

namespace liststest {

// A list delegate over its own array, writing down what it hears.
class RecordingListDelegate : public FWListTableViewDelegate, public FWGroupTableViewDelegate {
 public:
  std::shared_ptr<fnd::Array> list = std::make_shared<fnd::Array>();
  std::vector<std::string> log;
  std::vector<fnd::Value> infos;
  std::vector<std::string> selectors;
  bool selectorForm = true;
  std::optional<std::string> deleteTitle;
  // Section answers for the grouped table.
  std::vector<std::string> sectionAsks;

  std::shared_ptr<fnd::Array> itemsOfTableView(FWTableView&) override { return list; }
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView&, const ui::IndexPath& p,
                                                    const std::shared_ptr<FWTableCellItem>&) override {
    log.push_back("select " + p.description());
  }
  void tableViewActionOnTableCell(FWTableView&, FWTableViewCell&, const ui::IndexPath& p,
                                  const std::shared_ptr<FWTableCellItem>&, const fnd::ObjectRef&, uint32_t event,
                                  const fnd::Value& userInfo) override {
    log.push_back("action " + p.description() + " " + std::to_string(event) + " " + userInfo.description());
  }
  bool answersActionWithSelectorInfo() const override { return selectorForm; }
  void tableViewActionWithSelectorInfo(FWTableView&, const std::string& selector, const fnd::Value& info) override {
    selectors.push_back(selector);
    infos.push_back(info);
  }
  void tableViewCellItemDidDeleteAtIndexPath(FWTableView&, const std::shared_ptr<FWTableCellItem>&,
                                             const ui::IndexPath& p) override {
    log.push_back("deleted " + p.description());
  }
  void itemsWillReloadWithTableView(FWTableView&) override { log.push_back("reload"); }
  void moreItemsWillLoadWithTableView(FWTableView&) override { log.push_back("more"); }
  std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath&) override {
    return deleteTitle;
  }
  std::optional<double> tableViewHeightForHeaderInSection(FWTableView&, long s) override {
    sectionAsks.push_back("header height " + std::to_string(s));
    return 20;
  }
  std::shared_ptr<ui::View> tableViewViewForFooterInSection(FWTableView&, long s) override {
    sectionAsks.push_back("footer view " + std::to_string(s));
    return nullptr;
  }

  void add(const std::shared_ptr<FWTableCellItem>& item) { list->push_back(fnd::Value(fnd::ObjectRef(item))); }
  size_t count(const std::string& entry) const {
    size_t n = 0;
    for (const auto& l : log) n += l == entry;
    return n;
  }
};

class ListsTest : public uikittest::UIKitTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Shows the view in the window (as a subview of the root view) and lays out.
  void show(const std::shared_ptr<ui::View>& view);
  // Runs the main loop for that much virtual time.
  static void wait(double seconds);
  std::shared_ptr<ui::View> host;
};

// An item count of a view's subviews of a class.
template <class T>
size_t countSubviews(const ui::View& view) {
  size_t n = 0;
  for (const auto& s : view.subviews()) n += std::dynamic_pointer_cast<T>(s) != nullptr;
  return n;
}

}  // namespace liststest
