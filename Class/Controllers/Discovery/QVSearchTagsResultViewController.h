// QVSearchTagsResultViewController: the channels segment of the search
// results: channels whose names hold the keyword ("v2/search/tag", 20 a page,
// a load-more row while more exist), each with its post count; a row opens
// the channel. The segment's title is the count of hits before "频道".
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Discovery/UISearchBarSearchingProtocol.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class WSQVSearchTagsRequestModel;

class QVSearchTagsResultViewController : public QVListTableViewController, public UISearchBarSearchingProtocol {
 public:
  static constexpr const char* kTitleLabel = "频道";

  QVSearchTagsResultViewController();
  ~QVSearchTagsResultViewController() override;
  RUXI_CLASS(QVSearchTagsResultViewController, QVListTableViewController)

  std::shared_ptr<QVSearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(const std::shared_ptr<QVSearchBar>& bar) { searchBar_ = bar; }
  const std::optional<std::string>& currentSearchKeyword() const { return currentSearchKeyword_; }
  const std::shared_ptr<WSQVSearchTagsRequestModel>& searchTagsRequestModel();

  void searchWithKeyword(const std::optional<std::string>& keyword) override;
  void updateSearchResultRootViewControllerSegmentedTitle();

  void viewDidLoad() override;
  void cancelAppRequests() override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  std::weak_ptr<QVSearchBar> searchBar_;
  std::optional<std::string> currentSearchKeyword_;
  std::shared_ptr<WSQVSearchTagsRequestModel> searchTagsRequestModel_;
};
