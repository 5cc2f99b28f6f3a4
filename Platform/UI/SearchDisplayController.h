// SearchDisplayController: runs a search over a screen, as the platform's
// search display controller: a search bar, the controller whose view the
// search covers, and a results table.
//
// Beginning to edit the bar makes it active: willBeginSearch, the bar shows
// its cancel button, a dimming view covers the contents below the bar,
// didBeginSearch. Each text change asks shouldReloadTableForSearchString
// (yes by default) and reloads the results table when told to; a non-empty
// text shows the results table over the contents below the bar
// (willShow/didShowSearchResultsTableView), an empty one hides it again.
// Cancel (or setActive(false)): willEndSearch, the text is cleared, the table
// and the dimming view go, the cancel button hides, the bar resigns,
// didEndSearch.
//
// The bar, the contents controller, the delegate and the results data source
// and delegate are held weakly; the results table is made on first use
// (searchDisplayControllerDidLoadSearchResultsTableView).
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"

namespace ui {

class SearchBar;
class SearchDisplayController;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
class ViewController;

class SearchDisplayDelegate {
 public:
  virtual ~SearchDisplayDelegate();
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) {}
  virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController& controller,
                                                                       const std::string& searchString) {
    return true;
  }
  virtual void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController& controller,
                                                                    TableView& tableView) {}
  virtual void searchDisplayControllerWillShowSearchResultsTableView(SearchDisplayController& controller,
                                                                     TableView& tableView) {}
  virtual void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController& controller,
                                                                    TableView& tableView) {}
  virtual void searchDisplayControllerWillHideSearchResultsTableView(SearchDisplayController& controller,
                                                                     TableView& tableView) {}
  virtual void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController& controller,
                                                                    TableView& tableView) {}
};

class SearchDisplayController : public fnd::Object {
 public:
  static constexpr double kAnimationDuration = 0.25;

  SearchDisplayController(const std::shared_ptr<SearchBar>& searchBar,
                          const std::shared_ptr<ViewController>& contentsController);
  ~SearchDisplayController() override;

  std::shared_ptr<SearchBar> searchBar() const;
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SearchDisplayDelegate>& d) { delegate_ = d; }

  // Made on first use, with the results data source and delegate.
  std::shared_ptr<TableView> searchResultsTableView();
  std::shared_ptr<TableViewDataSource> searchResultsDataSource() const { return resultsDataSource_.lock(); }
  void setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& d);
  std::shared_ptr<TableViewDelegate> searchResultsDelegate() const { return resultsDelegate_.lock(); }
  void setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& d);

  bool isActive() const { return active_; }
  void setActive(bool active, bool animated);
  // Whether the results table is on screen.
  bool isShowingResults() const { return showingResults_; }
  // The dimming view while active without results (nullptr otherwise).
  const std::shared_ptr<View>& dimmingView() const { return dimming_; }

  std::string className() const override { return "UISearchDisplayController"; }

 private:
  friend class SearchBar;
  friend class SearchBarFieldDelegate;
  void searchBarDidBeginEditing();
  void searchBarTextDidChange();
  void showResults(bool show);
  // The area below the bar in the contents view's coordinates.
  bool coverFrame(std::shared_ptr<View>* contents, double* top) const;

  SearchBar* searchBar_ = nullptr;  // cleared by the bar when it goes
  std::weak_ptr<fnd::Object> searchBarRef_;
  std::weak_ptr<ViewController> contents_;
  std::weak_ptr<SearchDisplayDelegate> delegate_;
  std::weak_ptr<TableViewDataSource> resultsDataSource_;
  std::weak_ptr<TableViewDelegate> resultsDelegate_;
  std::shared_ptr<TableView> results_;
  std::shared_ptr<View> dimming_;
  bool active_ = false;
  bool showingResults_ = false;
  bool ending_ = false;
};

}  // namespace ui
