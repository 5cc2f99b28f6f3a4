// FWTableMoreCellItem: the load-more row at the end of a page. Showing it
// (the table configures its cell) asks the list delegate for the next page
// 0.35 s later when shouldLoadMore is set; the row then shows a spinner with
// "正在加载..." until a screen resets it.
//
// A row whose page failed waits for the person (waitsForPerson): it shows the
// button "点击加载更多..." and asks nothing when shown again (the list reloads
// after every failure, and a row that asked at each reload asked for ever
// while the service failed), until the button is tapped or a drag of the
// person's ends with the row on screen (FWTableView).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

class FWTableMoreCellItem : public FWTableCellItem {
 public:
  FWTableMoreCellItem();
  RUXI_CLASS(FWTableMoreCellItem, FWTableCellItem)

  static std::shared_ptr<FWTableMoreCellItem> cellItem();
  static std::shared_ptr<FWTableMoreCellItem> cellItemWithTitle(const std::string& title);
  // Looks like a load-more row but never asks for a page.
  static std::shared_ptr<FWTableMoreCellItem> fakeLoadMoreCellItem();

  void reset() { showSpinner_ = false; }
  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool s) { showSpinner_ = s; }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
  bool shouldLoadMore() const { return shouldLoadMore_; }
  void setShouldLoadMore(bool s) { shouldLoadMore_ = s; }
  bool waitsForPerson() const { return waitsForPerson_; }
  void setWaitsForPerson(bool w) { waitsForPerson_ = w; }

 private:
  bool showSpinner_ = false;
  std::optional<std::string> title_;
  bool shouldLoadMore_ = true;
  bool waitsForPerson_ = false;
};
