// QVSearchHistoryViewController: the search screen's first page: the user's
// last four search keywords ("最近搜索", newest first, cleared with "清空"
// after a confirmation) and up to eight hot channels ("热门搜索",
// "v2/tag/hot1"), two names a row. A recent keyword searches again; a hot
// channel opens its channel (or the server's go-to target for it).
//
// The keywords are kept per signed-in user in the caches file "london" (a
// property list {"tags": [tag dictionaries]}); with nobody signed in nothing
// is read or written. At most 4, newest first, no two equal (exact compare).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVSearchBar;
namespace ui {
class AlertView;
}
class QVSearchHeaderCellItem;
class QVSearchHistoryViewController;
class QVSearchingCellItem;
class QVTagItem;
class WSQVHotTagsRequestModel;

class QVSearchHistoryViewControllerDelegate {
 public:
  virtual ~QVSearchHistoryViewControllerDelegate() = default;
  virtual void searchHistoryViewControllerRequestSearchWithKeyword(QVSearchHistoryViewController& page,
                                                                   const std::string& keyword) = 0;
};

class QVSearchHistoryViewController : public QVListTableViewController {
 public:
  static constexpr const char* kRecentFileName = "london";
  static constexpr size_t kMaxRecentTags = 4;
  static constexpr double kGapHeight = 15;

  QVSearchHistoryViewController();
  ~QVSearchHistoryViewController() override;
  RUXI_CLASS(QVSearchHistoryViewController, QVListTableViewController)

  std::shared_ptr<QVSearchHistoryViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVSearchHistoryViewControllerDelegate>& d) { delegate_ = d; }
  std::shared_ptr<QVSearchBar> searchBar() const { return searchBar_.lock(); }
  void setSearchBar(const std::shared_ptr<QVSearchBar>& bar) { searchBar_ = bar; }
  const std::vector<std::shared_ptr<QVTagItem>>& recentTagItems() const { return recentTagItems_; }
  const std::shared_ptr<WSQVHotTagsRequestModel>& hotTagsRequestModel();
  const std::shared_ptr<QVSearchingCellItem>& hotTagLoadingCellItem();

  // Records a keyword (newest first) and saves the file.
  void insertRecentTagFromSearchBar(const std::string& keyword);
  // Records a keyword without saving.
  void insertRecentTag(const std::string& keyword);
  void loadRecentTags();
  void saveRecentTags();
  void resetDataSource();
  void emptyHotTagLoadingCellItem();
  void pushTagTimelineViewControllerWithTagItem(const std::shared_ptr<QVTagItem>& tag);

  // ---- Row actions -------------------------------------------------------------------------
  void searchHotTagCellActionWithInfo(const fnd::Value& info);
  void searchHeaderCellRightButtonPressedWithInfo(const fnd::Value& info);

  // ---- The screen --------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  const std::shared_ptr<QVSearchHeaderCellItem>& historySectionHeaderCellItem();
  const std::shared_ptr<QVSearchHeaderCellItem>& hotSectionHeaderCellItem();
  std::weak_ptr<QVSearchHistoryViewControllerDelegate> delegate_;
  std::weak_ptr<QVSearchBar> searchBar_;
  std::vector<std::shared_ptr<QVTagItem>> recentTagItems_;
  std::shared_ptr<WSQVHotTagsRequestModel> hotTagsRequestModel_;
  std::shared_ptr<QVSearchingCellItem> hotTagLoadingCellItem_;
  std::shared_ptr<QVSearchHeaderCellItem> historySectionHeaderCellItem_;
  std::shared_ptr<QVSearchHeaderCellItem> hotSectionHeaderCellItem_;
  std::shared_ptr<ui::AlertView> clearAlert_;
};
