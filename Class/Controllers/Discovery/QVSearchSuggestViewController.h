// QVSearchSuggestViewController: the search screen's second page: the texts
// the service suggests for the text typed so far ("v2/search/suggest/text"),
// one a row. Every new text asks at once; the model cancels the request still
// running, so only the reply to the latest text arrives. Choosing a row puts
// its text into the bar (when the keyboard is up) and searches it.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Discovery/UISearchBarSearchingProtocol.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVSearchSuggestViewController;
class WSQVSearchSuggestRequestModel;

class QVSearchSuggestViewControllerDelegate {
 public:
  virtual ~QVSearchSuggestViewControllerDelegate() = default;
  virtual void searchSuggestViewControllerRequestSearchWithKeyword(QVSearchSuggestViewController& page,
                                                                   const std::string& keyword) {}
};

class QVSearchSuggestViewController : public QVListTableViewController, public UISearchBarSearchingProtocol {
 public:
  QVSearchSuggestViewController();
  ~QVSearchSuggestViewController() override;
  RUXI_CLASS(QVSearchSuggestViewController, QVListTableViewController)

  std::shared_ptr<QVSearchSuggestViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVSearchSuggestViewControllerDelegate>& d) { delegate_ = d; }
  std::shared_ptr<QVSearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(const std::shared_ptr<QVSearchBar>& bar) { searchBar_ = bar; }
  const std::optional<std::string>& currentSearchKeyword() const { return currentSearchKeyword_; }
  void setCurrentSearchKeyword(std::optional<std::string> k) { currentSearchKeyword_ = std::move(k); }
  const std::shared_ptr<WSQVSearchSuggestRequestModel>& searchSuggestRequestModel();

  void uiSearchBarSearchTextDidChange(const std::shared_ptr<QVSearchBar>& searchBar, const std::string& text) override;

  void viewDidLoad() override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  std::weak_ptr<QVSearchSuggestViewControllerDelegate> delegate_;
  std::weak_ptr<QVSearchBar> searchBar_;
  std::optional<std::string> currentSearchKeyword_;
  std::shared_ptr<WSQVSearchSuggestRequestModel> searchSuggestRequestModel_;
};
