// QVNewBaseTagFeedsViewController: the base of the grids of one channel (the
// channel page, its newest posts, its hot list). On top of the two-column grid
// it keeps the channel's tag item, stamps each listed post with the channel it
// was reached from, drops posts repeated across the pages of one sequence of
// loads, keeps the accepted posts in order (playListArray, what the channel's
// random play plays), sizes the empty and filler rows for a channel screen and
// sends the channel heartbeat ("v2/channelol/beat" every 180 s).
//
// The heartbeat is a delayed call on the main loop that holds the screen: it
// goes on after the screen is left, stops when the application resigns active
// and restarts at once when it becomes active again.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Class/Controllers/Feeds/QVDoubleFeedsTableViewController.h"

class QVTagItem;
class WSQVChannelBeatRequestModel;

class QVNewBaseTagFeedsViewController : public QVDoubleFeedsTableViewController {
 public:
  static constexpr double kBeatInterval = 180;
  static constexpr double kLoadingRowHeight = 80;
  static constexpr double kFailureSpacerHeight = 100;

  QVNewBaseTagFeedsViewController();
  RUXI_CLASS(QVNewBaseTagFeedsViewController, QVDoubleFeedsTableViewController)

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  virtual void setTagItem(std::shared_ptr<QVTagItem> tag) { tagItem_ = std::move(tag); }
  // The channel's name ("" without a tag item).
  std::string tagName() const;
  // The name for a request: none when it is empty, so the request refuses to start (802) rather
  // than ask the service about a channel called "".
  std::optional<std::string> requestTagName() const;
  const std::vector<std::shared_ptr<QVPostItem>>& playListArray() const { return playListArray_; }
  const std::unordered_set<std::string>& postItemSet() const { return postItemSet_; }
  // Made on first use with the channel's name and no delegate.
  const std::shared_ptr<WSQVChannelBeatRequestModel>& channelBeatRequestModel();
  // One beat now, the next one 180 s later.
  void channelBeat();

  // The usable height of a channel screen: the screen less the status and navigation bars.
  static double usableHeight();

  // ---- Grid hooks ----------------------------------------------------------------------------------
  std::string referTag() override { return tagName(); }
  unsigned long playerStatisticsFromType() override { return 4; }
  bool itemShouldAddWithRequestModelItem(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                         const std::shared_ptr<QVFeedItem>& item) override;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;

  // ---- The screen ----------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  virtual void applicationWillResignActive(const fnd::Notification& n);
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  // An empty row as high as given, as wide as the table, with the table's empty tip.
  FWTableCellItemRef channelEmptyRow(double height);
  void dropFromRequestPool(const std::shared_ptr<WSBaseRequestModel>& caller);

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  std::vector<std::shared_ptr<QVPostItem>> playListArray_;
  std::unordered_set<std::string> postItemSet_;
  std::vector<std::shared_ptr<QVPostItem>> playList_;
  std::shared_ptr<WSQVChannelBeatRequestModel> channelBeatRequestModel_;
  fnd::NotificationCenter::Token resignActiveObserver_;
};
