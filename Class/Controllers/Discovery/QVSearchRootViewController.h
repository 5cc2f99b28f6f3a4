// QVSearchRootViewController: the search screen. A search bar in the
// navigation bar ("取消" beside it leaves the screen) over one of three pages:
// recent and hot searches (0, QVSearchHistoryViewController) before typing and
// whenever the text is emptied, live suggestions (1, QVSearchSuggestViewController)
// while text is typed, and the results (2, QVSearchResultRootViewController)
// once a search starts: by the search key with new text, a chosen suggestion
// or a chosen recent search.
//
// Opened from the home tab's channels page with the keyboard up: the bar then
// slides into the navigation bar from 44 points lower in 0.25 s. Dragging any
// page's list lowers the keyboard.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"
#include "Class/Controllers/Discovery/QVSearchHistoryViewController.h"
#include "Class/Controllers/Discovery/QVSearchSuggestViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Platform/UI/SearchBar.h"

class QVSearchBar;
class QVSearchResultRootViewController;

// Told when the user leaves the search screen (the channels page restores its list).
class QVSearchRootViewControllerDeleagte {
 public:
  virtual ~QVSearchRootViewControllerDeleagte() = default;
  virtual void qvSearchRootViewControllerDeleagteBack() = 0;
};

class QVSearchRootViewController : public QVRXRootViewController,
                                   public ui::SearchBarDelegate,
                                   public QVSearchSuggestViewControllerDelegate,
                                   public QVSearchHistoryViewControllerDelegate,
                                   public QVRootTableViewScrolling {
 public:
  static constexpr double kRevealDuration = 0.25;
  static constexpr double kRevealDrop = 44;

  QVSearchRootViewController();
  ~QVSearchRootViewController() override;
  RUXI_CLASS(QVSearchRootViewController, QVRXRootViewController)
  // The three pages, made at once (called once, right after the screen is made).
  void init();
  // A new screen, init done; the keyboard comes up on the first appearance when asked.
  static std::shared_ptr<QVSearchRootViewController> initWithKeyboard(bool showKeyboard);

  bool showKeyboardAtStartup() const { return showKeyboardAtStartup_; }
  void setShowKeyboardAtStartup(bool v) { showKeyboardAtStartup_ = v; }
  bool fromMainTab() const { return fromMainTab_; }
  void setFromMainTab(bool v) { fromMainTab_ = v; }
  std::shared_ptr<QVSearchRootViewControllerDeleagte> deleagte() const { return deleagte_.lock(); }
  void setDeleagte(const std::shared_ptr<QVSearchRootViewControllerDeleagte>& d) { deleagte_ = d; }
  const std::optional<std::string>& currentSearchKeyword() const { return currentSearchKeyword_; }
  const std::shared_ptr<QVSearchHistoryViewController>& searchHistoryViewController() const {
    return searchHistoryViewController_;
  }
  const std::shared_ptr<QVSearchSuggestViewController>& searchSuggestViewController() const {
    return searchSuggestViewController_;
  }
  const std::shared_ptr<QVSearchResultRootViewController>& searchResultRootViewController() const {
    return searchResultRootViewController_;
  }
  // The bar, always read from the navigation item's left bar item.
  std::shared_ptr<QVSearchBar> searchBar();

  // ---- Actions ------------------------------------------------------------------------------
  void searchBarBackButtonPressed(const fnd::ObjectRef& sender);
  void searchBarSearchButtonPressed(const fnd::ObjectRef& sender);
  // The keyword step: typed text to the suggestion page, or back to the history page.
  void searchSuggestViewControllerSearchWithKeyword(const std::string& keyword);
  void searchResultViewControllerSearchWithKeyword(const std::string& keyword);
  void keyboardWillShow(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n) {}

  // ---- The search bar's delegate ----------------------------------------------------------------
  bool searchBarShouldChangeTextInRangeReplacementText(ui::SearchBar& bar, ui::TextRange range,
                                                       const std::string& text) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  // ---- The pages ----------------------------------------------------------------------------------
  void searchSuggestViewControllerRequestSearchWithKeyword(QVSearchSuggestViewController& page,
                                                           const std::string& keyword) override;
  void searchHistoryViewControllerRequestSearchWithKeyword(QVSearchHistoryViewController& page,
                                                           const std::string& keyword) override;
  void tableViewWillScrollViewController(ui::ScrollView& scrollView,
                                         const std::shared_ptr<ui::ViewController>& viewController) override;
  void tableViewDidScrollViewController(ui::ScrollView&, const std::shared_ptr<ui::ViewController>&) override {}

  // ---- The container and the screen ---------------------------------------------------------------
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void addViewAppearNotification() override;
  void removeViewAppearNotification() override;

 private:
  std::shared_ptr<ui::BarButtonItem> searchItem();
  bool showKeyboardAtStartup_ = false;
  bool fromMainTab_ = false;
  std::weak_ptr<QVSearchRootViewControllerDeleagte> deleagte_;
  std::optional<std::string> currentSearchKeyword_;
  std::shared_ptr<QVSearchHistoryViewController> searchHistoryViewController_;
  std::shared_ptr<QVSearchSuggestViewController> searchSuggestViewController_;
  std::shared_ptr<QVSearchResultRootViewController> searchResultRootViewController_;
  std::vector<fnd::NotificationCenter::Token> keyboardObservers_;
};
