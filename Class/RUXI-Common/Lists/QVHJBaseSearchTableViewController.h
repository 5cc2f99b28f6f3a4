// QVHJBaseSearchTableViewController: a second-family list screen with a search
// bar as its table's header and a search display controller whose results
// table shows the rows of searchDataSource. The screen is the results table's
// data source and delegate, so the item blocks, heights and taps work there
// as in the main table. Each change of the typed text calls
// filterContentForSearchTextFromSearchButton with the whole text (a subclass
// fills searchDataSource there) and reloads the results; ending the search
// forgets the text.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVHJBaseTableViewController.h"
#include "Platform/UI/SearchDisplayController.h"

namespace ui {
class SearchBar;
}

class QVHJBaseSearchTableViewController : public QVHJBaseTableViewController, public ui::SearchDisplayDelegate {
 public:
  using QVHJBaseTableViewController::QVHJBaseTableViewController;
  ~QVHJBaseSearchTableViewController() override;
  RUXI_CLASS(QVHJBaseSearchTableViewController, QVHJBaseTableViewController)

  // Made empty on first read.
  std::shared_ptr<QVHJDataSource> searchDataSource();
  const std::optional<std::string>& currentSearchText() const { return currentSearchText_; }
  const std::shared_ptr<ui::SearchDisplayController>& mySearchDisplayController() const { return searchDisplay_; }
  const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }

  // Hook: fill searchDataSource; the base only keeps the text.
  virtual void filterContentForSearchTextFromSearchButton(const std::string& text, bool fromSearchButton);
  // Whether the table is the search results table.
  bool isSearchResultsTable(const ui::TableView& tableView) const;

  ItemRef cellItemWithIndexPathTableView(const ui::IndexPath& path, ui::TableView& tableView) override;
  long numberOfSectionsInTableView(ui::TableView& tableView) override;
  long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) override;

  bool searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController& controller,
                                                               const std::string& searchString) override;
  void searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) override;

  void viewDidLoad() override;

 private:
  std::shared_ptr<QVHJDataSource> searchDataSource_;
  std::optional<std::string> currentSearchText_;
  std::shared_ptr<ui::SearchDisplayController> searchDisplay_;
  std::shared_ptr<ui::SearchBar> searchBar_;
};
