/*
 * Serves two tables from one screen by checking, in each table question, which table is asking.
 * The results table is answered from searchDataSource as a single section, and other tables go to
 * the base class. Typed text reaches the filter hook first, and the results table reloads from
 * whatever the hook left in the source.
 */
#include "Class/RUXI-Common/Lists/QVHJBaseSearchTableViewController.h"

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "Platform/UI/SearchBar.h"

QVHJBaseSearchTableViewController::~QVHJBaseSearchTableViewController() {
  // mySearchDisplayController() shares the controller out, so it can outlive the screen; all three
  // links back are cut here.
  if (searchDisplay_) {
    searchDisplay_->setDelegate(nullptr);
    searchDisplay_->setSearchResultsDataSource(nullptr);
    searchDisplay_->setSearchResultsDelegate(nullptr);
  }
}

std::shared_ptr<QVHJDataSource> QVHJBaseSearchTableViewController::searchDataSource() {
  if (!searchDataSource_) searchDataSource_ = std::make_shared<QVHJDataSource>();
  return searchDataSource_;
}

void QVHJBaseSearchTableViewController::viewDidLoad() {
  // The base must run first, as the search bar becomes the header of the table it provides.
  QVHJBaseTableViewController::viewDidLoad();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, UIDeviceTools::screenWidth(), 44});
  auto self = std::dynamic_pointer_cast<QVHJBaseSearchTableViewController>(shared_from_this());
  searchDisplay_ = std::make_shared<ui::SearchDisplayController>(searchBar_, self);
  searchDisplay_->setDelegate(self);
  searchDisplay_->setSearchResultsDelegate(self);
  searchDisplay_->setSearchResultsDataSource(self);
  searchBar_->setTranslucent(false);
  if (tableView()) tableView()->setTableHeaderView(searchBar_);
}

bool QVHJBaseSearchTableViewController::isSearchResultsTable(const ui::TableView& tableView) const {
  // Compares identity, not content. Before viewDidLoad there is no search display, so every table
  // counts as the main one.
  return searchDisplay_ && searchDisplay_->searchResultsTableView().get() == &tableView;
}

void QVHJBaseSearchTableViewController::filterContentForSearchTextFromSearchButton(const std::string& text, bool) {
  currentSearchText_ = text;
}

QVHJBaseSearchTableViewController::ItemRef QVHJBaseSearchTableViewController::cellItemWithIndexPathTableView(
    const ui::IndexPath& path, ui::TableView& tableView) {
  // Rows, heights and whatever the base looks up through this virtual method thus follow the table
  // that asked.
  if (isSearchResultsTable(tableView)) return searchDataSource()->cellItemForIndexPath(path);
  return QVHJBaseTableViewController::cellItemWithIndexPathTableView(path, tableView);
}

long QVHJBaseSearchTableViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
  if (isSearchResultsTable(tableView)) return 1;
  return QVHJBaseTableViewController::numberOfSectionsInTableView(tableView);
}

long QVHJBaseSearchTableViewController::tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) {
  // Must match the single section reported above: all found items are counted whatever the
  // section.
  if (isSearchResultsTable(tableView)) return static_cast<long>(searchDataSource()->cellItemsCount());
  return QVHJBaseTableViewController::tableViewNumberOfRowsInSection(tableView, section);
}

double QVHJBaseSearchTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& path) {
  if (isSearchResultsTable(tableView)) {
    ItemRef item = cellItemWithIndexPathTableView(path, tableView);
    // A path without an item gets a row of no height.
    return item ? item->cellHeight() : 0;
  }
  return QVHJBaseTableViewController::tableViewHeightForRowAtIndexPath(tableView, path);
}

bool QVHJBaseSearchTableViewController::searchDisplayControllerShouldReloadTableForSearchString(
    ui::SearchDisplayController&, const std::string& searchString) {
  // The filter has to finish filling searchDataSource before it returns, because the true below
  // makes the results table read that source at once. The false marks text that was typed, not
  // sent with the search button.
  filterContentForSearchTextFromSearchButton(searchString, false);
  return true;
}

void QVHJBaseSearchTableViewController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) {
  // Leaves no value, which differs from an empty typed text; the items in searchDataSource stay
  // until they are replaced.
  currentSearchText_.reset();
}
