// QVDoubleFeedsTableViewController: the base of the two-column post grids. It
// owns one feed request model (a subclass makes it, normally in viewDidLoad),
// loads it on the first appearance (the stored reply first, then the network),
// lays each page's entries two to a row (QVHalfFeedCellItem), completing a
// half last row with the next page's first accepted entry, pages with a
// load-more row, opens a post through the post opener with the whole grid as
// the playlist, plays a tile's post in place and reloads from the network when
// the post screen it opened reports an editor operation.
//
// Subclasses (the channel and nearby grids) shape it through the hooks below.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylistSupporting.h"

class QVFeedItem;
class QVHalfFeedCellItem;
class QVPostItem;
class WSQVFeedsRequestModel;

class QVDoubleFeedsTableViewController : public QVListTableViewController,
                                         public QVPlaylistSupporting,
                                         public QVFeedDetailViewControllerDelegate {
 public:
  // The spacer on top of the rows and what a trailing spacer adds to the rest of the table.
  static constexpr double kTopSpacerHeight = 6;
  static constexpr double kEndSpacerExtraHeight = 70;

  QVDoubleFeedsTableViewController();
  RUXI_CLASS(QVDoubleFeedsTableViewController, QVListTableViewController)

  const std::shared_ptr<WSQVFeedsRequestModel>& requestModel() const { return requestModel_; }
  void setRequestModel(std::shared_ptr<WSQVFeedsRequestModel> model) { requestModel_ = std::move(model); }
  bool playlistAutoGenerateSupporting() const { return playlistAutoGenerateSupporting_; }
  void setPlaylistAutoGenerateSupporting(bool v) { playlistAutoGenerateSupporting_ = v; }
  bool needRefresh() const { return needRefresh_; }
  void setNeedRefresh(bool v) { needRefresh_ = v; }
  int cellType() const { return cellType_; }
  void setCellType(int t) { cellType_ = t; }

  // ---- Hooks -------------------------------------------------------------------------------
  virtual bool shouldLoadRequestModelWhenViewAppear(const std::shared_ptr<WSQVFeedsRequestModel>&) { return true; }
  virtual bool dataSourceShouldClearWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) { return true; }
  virtual void addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model);
  virtual void addSpecificFeedItemWithRequestModelTempCellItems(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                                                std::vector<FWTableCellItemRef>&) {}
  virtual bool itemShouldAddWithRequestModelItem(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                                 const std::shared_ptr<QVFeedItem>&) {
    return true;
  }
  virtual bool cellItemShouldAddWithRequestModelCellItem(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                                         const std::shared_ptr<QVHalfFeedCellItem>&) {
    return true;
  }
  virtual void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                                        const std::vector<FWTableCellItemRef>&) {}
  virtual bool tableViewShouldReloadDataWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) { return true; }
  virtual std::string referTag() { return std::string(); }
  virtual unsigned long feedDetailFromType() { return 0; }
  virtual unsigned long playerStatisticsFromType() { return 0; }
  // On needRefresh: page one from the network.
  virtual void reloadRequestModel();
  // Every post of every row, left before right, whatever the index.
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItemsFromIndex(long index) override;

  // ---- Cell actions --------------------------------------------------------------------------
  void halfFeedCellPostPressedWithInfo(const fnd::Value& info);
  void halfFeedCellAvatarPressedWithInfo(const fnd::Value& info);
  void halfFeedCellTagPressedWithInfo(const fnd::Value& info);
  void halfFeedCellPlayButtonPressedWithInfo(const fnd::Value& info);

  // ---- The post screen's reports ---------------------------------------------------------------
  void qvFeedDetailViewControllerDelegateDidBlockWithPostItem(const std::shared_ptr<QVPostItem>&) override {
    needRefresh_ = true;
  }
  void qvFeedDetailViewControllerDelegateEditorOperation() override { needRefresh_ = true; }

  // ---- The screen ---------------------------------------------------------------------------
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void playListNextObjectWillPlay(const fnd::Notification& n);
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;
  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void reloadWhileShown();
  std::shared_ptr<QVHalfFeedCellItem> rowOfInfo(const fnd::Value& info) const;
  std::shared_ptr<WSQVFeedsRequestModel> requestModel_;
  bool playlistAutoGenerateSupporting_ = true;
  bool needRefresh_ = false;
  int cellType_ = 0;
  fnd::NotificationCenter::Token playlistNextObserver_;
};
