// QVSearchPersonsResultViewController: the people segment of the search
// results: people whose names hold the keyword ("v2/search/tamsel", 20 a
// page) on the people list base, one QVSearchPersonCellItem a person; a row
// opens the profile. The segment's title is the count of hits before "用户".
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Discovery/UISearchBarSearchingProtocol.h"
#include "Class/Controllers/Profile/QVPersonsViewController.h"

class WSQVSearchTamselRequestModel;

class QVSearchPersonsResultViewController : public QVPersonsViewController, public UISearchBarSearchingProtocol {
 public:
  static constexpr const char* kTitleLabel = "用户";

  QVSearchPersonsResultViewController();
  ~QVSearchPersonsResultViewController() override;
  RUXI_CLASS(QVSearchPersonsResultViewController, QVPersonsViewController)

  std::shared_ptr<QVSearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(const std::shared_ptr<QVSearchBar>& bar) { searchBar_ = bar; }
  const std::optional<std::string>& currentSearchKeyword() const { return currentSearchKeyword_; }
  const std::shared_ptr<WSQVSearchTamselRequestModel>& searchTamselRequestModel();

  void searchWithKeyword(const std::optional<std::string>& keyword) override;
  void updateSearchResultRootViewControllerSegmentedTitle();

  void viewDidLoad() override;
  std::shared_ptr<QVPersonCellItem> personCellItemWithRequestModelRelationItem(
      const std::shared_ptr<WSQVRelationsRequestModel>& model,
      const std::shared_ptr<QVRelationItem>& relation) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  std::weak_ptr<QVSearchBar> searchBar_;
  std::optional<std::string> currentSearchKeyword_;
  std::shared_ptr<WSQVSearchTamselRequestModel> searchTamselRequestModel_;
};
