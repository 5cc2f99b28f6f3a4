// QVTimelineChannelViewController: the "频道" page of the home tab: the
// channels the service recommends ("v2/tag/recommend/general/find") as full
// cards, each followed by a 6-point row, page by page (a stored reply first,
// then the network), with a pull-down refresh and a load-more row.
//
// The first row looks like a search field: selecting it opens the search
// screen with the keyboard up.
//
// A tapped card opens the channel's page. A card's play button plays the channel: a page of its posts
// ("v2/tag/channlplay") in random order becomes the player's playlist and the
// first one starts; one further page is fetched when the playlist nears its
// end. The same button resumes a paused channel, stops a running one, or
// switches to another channel; a channel left paused ends when the
// application becomes active again.
//
// Main thread only.
#pragma once

#include <memory>
#include <random>

#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"

class QVDiscoverySearchHolderCellItem;
class QVTimelineChannelCellItem;
class WSQVChannelPlayFeedsReqeusetModel;
class WSQVRecommendGeneralTagListRequestModel;

class QVTimelineChannelViewController : public QVFeedsTableViewController, public QVSearchRootViewControllerDeleagte {
 public:
  static constexpr double kChannelPageGap = 6;
  static constexpr const char* kNoNetworkToast = "当前网络不可用";
  static constexpr const char* kEmptyListToast = "列表为空";
  static constexpr const char* kLoadFailedToast = "获取失败";

  QVTimelineChannelViewController();
  RUXI_CLASS(QVTimelineChannelViewController, QVFeedsTableViewController)

  // Made on first use with the page as its delegate.
  const std::shared_ptr<WSQVRecommendGeneralTagListRequestModel>& generalTagRequestModel();
  // The play list of the channel being started or played (a new one per start).
  const std::shared_ptr<WSQVChannelPlayFeedsReqeusetModel>& channelPlayFeedsReqestModel() const {
    return channelPlayFeedsReqestModel_;
  }
  bool needLoadMore() const { return needLoadMore_; }
  // The engine that orders a channel's posts (seeded once; tests may reseed it).
  std::mt19937& shuffleEngine() { return shuffleEngine_; }

  void viewWillAppear(bool animated) override;
  // A list request still running is remembered and sent again when the page shows again.
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  using QVFeedsTableViewController::webServiceCallerDidFailGetResultsWithError;
  using QVFeedsTableViewController::webServiceCallerDidGetResults;

  // The search row, made once and kept first.
  const std::shared_ptr<QVDiscoverySearchHolderCellItem>& searchHolderCellItem();
  // A card opens its channel's page; the search row opens the search screen.
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  // Back from the search screen: the list's own insets again.
  void qvSearchRootViewControllerDeleagteBack() override;

  // The card's play button (the info's "FWTableCellItem" is the card).
  void qvTimelineChannelCellPlayButtonPressedWithInfo(const fnd::Value& info);
  // Near the end of a channel's playlist: its one further page.
  void playListNextObjectWillPlay(const fnd::Notification& n);
  // A channel play left paused ends.
  void applicationDidBecomeActive(const fnd::Notification& n) override;

 private:
  std::shared_ptr<QVTimelineChannelCellItem> playingCardItem() const;
  void startChannelPlayWithReply(const std::shared_ptr<WSQVChannelPlayFeedsReqeusetModel>& model);
  std::shared_ptr<QVDiscoverySearchHolderCellItem> searchHolderCellItem_;
  std::shared_ptr<WSQVRecommendGeneralTagListRequestModel> generalTagRequestModel_;
  std::shared_ptr<WSQVChannelPlayFeedsReqeusetModel> channelPlayFeedsReqestModel_;
  bool needLoadMore_ = false;
  std::mt19937 shuffleEngine_;
  std::vector<fnd::NotificationCenter::Token> channelObservers_;
};
