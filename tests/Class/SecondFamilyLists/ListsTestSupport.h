// Shared pieces of the second-family list suites: a list screen that records
// its hooks, rows whose cells count image requests, and helpers to show a
// screen in the test window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJBaseTableViewController.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

namespace liststest {

// A cell that counts the image requests it gets.
class CountingImageCell : public QVHJBaseCell {
 public:
  using QVHJBaseCell::QVHJBaseCell;
  RUXI_CLASS(CountingImageCell, QVHJBaseCell)
  void showImagesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>&) override { ++imageRequests; }
  int imageRequests = 0;
};

class CountingImageCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(CountingImageCellItem, QVHJBaseCellItem)
};

// A static list screen that records its hooks.
class RecordingListScreen : public QVHJBaseTableViewController {
 public:
  using QVHJBaseTableViewController::QVHJBaseTableViewController;
  void generateDataSource() override {
    ++generated;
    for (auto& item : rows) dataSource()->addCellItem(item);
  }
  void tableviewWillReload(const fnd::ObjectRef& sender) override { reloadSenders.push_back(sender); }
  void tableViewWillLoadingMore() override { ++loadMores; }
  void cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(ui::TableView& t, const ItemRef& item,
                                                                     const std::shared_ptr<ui::TableViewCell>& c,
                                                                     const ui::IndexPath& p) override {
    QVHJBaseTableViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(t, item, c, p);
    selected.push_back(item);
  }
  void jxcellBaseDefaultOperationButtonPressedWithInfo(const fnd::Value& info) override {
    operationInfos.push_back(info);
  }

  std::vector<ItemRef> rows;
  int generated = 0;
  int loadMores = 0;
  std::vector<fnd::ObjectRef> reloadSenders;
  std::vector<ItemRef> selected;
  std::vector<fnd::Value> operationInfos;
};

// n plain rows titled "row 0".., of class T.
template <class T = QVHJBaseCellItem>
std::vector<QVHJBaseCellItem::ItemRef> titledRows(int n, double height = 44) {
  std::vector<QVHJBaseCellItem::ItemRef> out;
  for (int i = 0; i < n; ++i)
    out.push_back(QVHJBaseCellItem::cellItemWithHeightTitle<T>(height, "row " + std::to_string(i)));
  return out;
}

// The centre of a row of the screen's table, in window coordinates.
inline ui::Point rowCenter(QVHJBaseTableViewController& screen, long row) {
  auto table = screen.tableView();
  ui::Rect r = table->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
  ui::Point mid{r.x() + r.width() / 2, r.y() + r.height() / 2};
  return table->convertPointToView(mid, nullptr);
}

}  // namespace liststest
