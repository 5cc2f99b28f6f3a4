/*
 * Runs a search session for a SearchBar over the view of a contents controller: a dimming view
 * covers the contents below the bar, and a results table takes its place while there is text.
 * setActive begins and ends the session, whether called directly or through the bar's editing and
 * cancel events; text changes go through searchBarTextDidChange to showResults. The flags active_,
 * ending_ and showingResults_ stop callbacks from repeating a step. The controller must be owned
 * by a shared_ptr, because these paths call shared_from_this().
 */
#include "Platform/UI/SearchDisplayController.h"

#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"

namespace ui {

SearchDisplayDelegate::~SearchDisplayDelegate() = default;

SearchDisplayController::SearchDisplayController(const std::shared_ptr<SearchBar>& searchBar,
                                                 const std::shared_ptr<ViewController>& contentsController)
    : searchBar_(searchBar.get()), searchBarRef_(searchBar), contents_(contentsController) {
  if (searchBar_) {
    // A bar serves one controller at a time. The previous one loses its bar pointer, so it can no
    // longer drive this bar.
    if (searchBar_->displayController_) searchBar_->displayController_->searchBar_ = nullptr;
    searchBar_->displayController_ = this;
  }
}

SearchDisplayController::~SearchDisplayController() {
  // The link is cleared only if it still points here; a later controller may have taken the bar
  // over.
  if (searchBar_ && searchBar_->displayController_ == this) searchBar_->displayController_ = nullptr;
  if (results_) results_->removeFromSuperview();
  if (dimming_) dimming_->removeFromSuperview();
}

std::shared_ptr<SearchBar> SearchDisplayController::searchBar() const {
  // The raw pointer tells whether the bar is still attached, the weak one yields a reference that
  // keeps it alive. A detached controller gets null even if the bar lives on.
  if (!searchBar_) return nullptr;
  return std::static_pointer_cast<SearchBar>(searchBarRef_.lock());
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView() {
  // The table is made on first use and stored before the delegate hears of it, so a delegate that
  // asks for it in that callback gets this same table.
  if (!results_) {
    results_ = std::make_shared<TableView>(Rect{0, 0, 320, 480}, TableViewStyle::Plain);
    results_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (auto ds = resultsDataSource_.lock()) results_->setDataSource(ds);
    if (auto dl = resultsDelegate_.lock()) results_->setDelegate(dl);
    auto self = shared_from_this();
    if (auto d = delegate()) d->searchDisplayControllerDidLoadSearchResultsTableView(*this, *results_);
  }
  return results_;
}

void SearchDisplayController::setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& d) {
  resultsDataSource_ = d;
  if (results_) results_->setDataSource(d);
}

void SearchDisplayController::setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& d) {
  resultsDelegate_ = d;
  if (results_) results_->setDelegate(d);
}

bool SearchDisplayController::coverFrame(std::shared_ptr<View>* contents, double* top) const {
  auto controller = contents_.lock();
  if (!controller) return false;
  *contents = controller->view();
  *top = 0;
  // A bar inside the contents pushes the cover below itself: a bar spanning y 0 to 44 in a view
  // 480 high gives top 44 and a cover 436 high. A bar elsewhere leaves top at 0, and the whole
  // view is covered.
  if (searchBar_ && searchBar_->isDescendantOfView(contents->get())) {
    Rect bar = searchBar_->convertRectToView(searchBar_->bounds(), contents->get());
    *top = bar.maxY();
  }
  return true;
}

void SearchDisplayController::setActive(bool active, bool animated) {
  if (active == active_ || ending_) return;
  auto self = shared_from_this();
  auto d = delegate();
  auto bar = searchBar();
  if (active) {
    if (d) d->searchDisplayControllerWillBeginSearch(*this);
    // Must be set before the bar takes focus below: begun editing calls setActive(true, true)
    // again, which then returns at once.
    active_ = true;
    if (bar) bar->setShowsCancelButton(true, animated);
    std::shared_ptr<View> contents;
    double top = 0;
    if (coverFrame(&contents, &top)) {
      dimming_ = std::make_shared<View>(Rect{0, top, contents->bounds().width(), contents->bounds().height() - top});
      dimming_->setBackgroundColor(Color::gray(0, 0.4));
      contents->addSubview(dimming_);
      if (bar && bar->superviewPtr() == contents.get()) contents->bringSubviewToFront(bar);
      if (animated) {
        dimming_->setAlpha(0);
        // The closure holds its own reference to the view, as dimming_ may be reset before the
        // animation is over.
        View::animate(kAnimationDuration, [dim = dimming_] { dim->setAlpha(1); });
      }
    }
    if (bar && !bar->isFirstResponder()) bar->becomeFirstResponder();
    // Text already in the bar raises no change event, so its results are asked for here.
    if (bar && !bar->text().empty()) searchBarTextDidChange();
    if (d) d->searchDisplayControllerDidBeginSearch(*this);
    return;
  }
  // From here until the flag clears, calls to setActive made by the delegate or by the bar's
  // callbacks are ignored.
  ending_ = true;
  if (d) d->searchDisplayControllerWillEndSearch(*this);
  if (bar) bar->setText("");
  showResults(false);
  if (dimming_) {
    dimming_->removeFromSuperview();
    dimming_.reset();
  }
  if (bar) {
    bar->setShowsCancelButton(false, animated);
    bar->resignFirstResponder();
  }
  // Both flags are cleared before the last callback, so a delegate may start a new search from it.
  active_ = false;
  ending_ = false;
  if (d) d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::searchBarDidBeginEditing() { setActive(true, true); }

void SearchDisplayController::searchBarTextDidChange() {
  if (!active_) return;
  auto self = shared_from_this();
  auto bar = searchBar();
  std::string text = bar ? bar->text() : std::string();
  auto d = delegate();
  bool reload = !d || d->searchDisplayControllerShouldReloadTableForSearchString(*this, text);
  auto table = searchResultsTableView();
  // A refused reload only keeps the table's present rows; whether the table shows depends on the
  // text alone.
  if (reload) table->reloadData();
  showResults(!text.empty());
}

void SearchDisplayController::showResults(bool show) {
  if (show == showingResults_) return;
  auto d = delegate();
  if (show) {
    std::shared_ptr<View> contents;
    double top = 0;
    // Without a contents view the flag stays false, so a later text change tries again.
    if (!coverFrame(&contents, &top)) return;
    auto table = searchResultsTableView();
    table->setFrame({0, top, contents->bounds().width(), contents->bounds().height() - top});
    if (d) d->searchDisplayControllerWillShowSearchResultsTableView(*this, *table);
    contents->addSubview(table);
    // Hidden rather than removed, so that clearing the text brings the dimming back while the
    // search goes on.
    if (dimming_) dimming_->setHidden(true);
    showingResults_ = true;
    if (d) d->searchDisplayControllerDidShowSearchResultsTableView(*this, *table);
  } else {
    if (!results_) return;
    if (d) d->searchDisplayControllerWillHideSearchResultsTableView(*this, *results_);
    results_->removeFromSuperview();
    if (dimming_) dimming_->setHidden(false);
    showingResults_ = false;
    if (d) d->searchDisplayControllerDidHideSearchResultsTableView(*this, *results_);
  }
}

}  // namespace ui
