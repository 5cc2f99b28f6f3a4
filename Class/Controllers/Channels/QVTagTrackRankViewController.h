// QVTagTrackRankViewController: "排行榜", a channel's check-in ranking from
// "v2/track/rank", 20 users a page in the service's order, one row each
// (QVTrackRankListCellItem); the first page on the first display, later pages
// at the load-more row, pull-down from page one. The list ends with the
// load-more row or a 50-point blank row, then one more 50-point blank row; an
// empty ranking shows "还没有内容哦！". No sign-in is needed to look.
//
// "我的" in the bar passes the login gate, then opens the user's own standing
// (QVTrackMineViewController); a row's avatar opens that user's profile.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVTagItem;
class QVTrackRankingRequestModel;

class QVTagTrackRankViewController : public QVListTableViewController {
 public:
  static constexpr const char* kTitle = "排行榜";
  static constexpr const char* kMineTitle = "我的";
  static constexpr const char* kEmptyTip = "还没有内容哦！";
  static constexpr double kBlankRowHeight = 50;

  QVTagTrackRankViewController();
  RUXI_CLASS(QVTagTrackRankViewController, QVListTableViewController)

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  void setTagItem(const std::shared_ptr<QVTagItem>& tagItem);
  const std::string& emptyTipMessage() const { return emptyTipMessage_; }
  // Made on first use with the channel's name and this screen as delegate.
  const std::shared_ptr<QVTrackRankingRequestModel>& trackRankingRequestModel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void load() { loadWithIsLoadingMore(false); }
  void loadWithIsLoadingMore(bool more);
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  // One ranking row per record of a ranking reply; any other model adds nothing.
  void createCellItemsWithRequestAddIntoDataSource(const std::shared_ptr<WSBaseRequestModel>& model,
                                                   fnd::Array& dataSource);
  void rightBarButtonPressed(const fnd::ObjectRef& sender);
  // A row's avatar (the info's "FWTableCellItem" is the row): that user's profile.
  void qvTrackRankListCellAvatarButtonPressed(const fnd::Value& info);
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  std::shared_ptr<QVTrackRankingRequestModel> trackRankingRequestModel_;
  std::string emptyTipMessage_;
};
