// QVChannelAddHistoryViewController: the channel picker's first page: one
// tag-flow row with the user's recent channel titles (the per-user file
// "lakebled", newest first, at most 6) and, after a divider, the service's hot
// recommended channels ("v2/tag/hot/recommendTag"). A tapped title goes to the
// delegate as a tag item. The page builds its content once, on its first display.
//
// The recent titles are read and written with the class operations; the picker
// merges the confirmed titles (saveHistoryByTagTitles) and saves them.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVBaseTagListTableViewController.h"

class QVTagCellItem;
class QVTagItem;
class WSQVTagHotRecommendTagRequestModel;

class QVChannelAddHistoryViewControllerDelegate {
 public:
  virtual ~QVChannelAddHistoryViewControllerDelegate() = default;
  virtual void channelAddHistoryViewControllerDidSelectTagItem(const std::shared_ptr<QVTagItem>&) {}
};

class QVChannelAddHistoryViewController : public QVBaseTagListTableViewController {
 public:
  // The file of recent titles, among the data hub's per-user caches files.
  static constexpr const char* kRecentTitlesFileName = "lakebled";
  static constexpr size_t kMaxRecentTitles = 6;

  QVChannelAddHistoryViewController();
  RUXI_CLASS(QVChannelAddHistoryViewController, QVBaseTagListTableViewController)

  // The titles read from the signed-in user's file (strings only, in file
  // order); empty when nobody is signed in or the file is missing or unreadable.
  static std::vector<std::string> recentTagTitles();
  // Writes the titles as the user's file (a property-list array); false when
  // nothing was written (nobody signed in, a failed write).
  static bool saveRecentTagTitles(const std::vector<std::string>& titles);
  // The stored titles with the confirmed ones (in token order) moved or put in
  // front, the last one confirmed first, at most 6.
  static std::vector<std::string> mergedRecentTagTitles(std::vector<std::string> stored,
                                                        const std::vector<std::string>& confirmed);

  std::shared_ptr<QVChannelAddHistoryViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVChannelAddHistoryViewControllerDelegate>& d) { delegate_ = d; }
  // Nil while no recent title was read and no hot channel arrived.
  const std::optional<std::vector<std::shared_ptr<QVTagItem>>>& recentTagItems() const { return recentTagItems_; }
  // Made on first use (all titles shown, no add button).
  const std::shared_ptr<QVTagCellItem>& recentTagCellItem();
  const std::shared_ptr<WSQVTagHotRecommendTagRequestModel>& hotRecommendTagsRequestModel();

  void tagButtonPressedWithInfo(const fnd::Value& info);

  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  void setRowTags();
  std::weak_ptr<QVChannelAddHistoryViewControllerDelegate> delegate_;
  std::optional<std::vector<std::shared_ptr<QVTagItem>>> recentTagItems_;
  std::shared_ptr<QVTagCellItem> recentTagCellItem_;
  std::shared_ptr<WSQVTagHotRecommendTagRequestModel> hotRecommendTagsRequestModel_;
  bool built_ = false;
};
