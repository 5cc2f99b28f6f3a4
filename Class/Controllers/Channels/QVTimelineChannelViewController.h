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
// A banner ad sits over the bottom of the page, on the tab bar, when the
// online parameter "showAdmob" is "1" and its per-version form
// ("showAdmob_<version>") does not say "0", or when that form says "1"; its
// unit is the parameter "AdmobID", else the program's setting. The switch is
// read when the view loads.
//
// Main thread only.
#pragma once

#include <memory>
#include <random>

#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Platform/Kits/BannerAdKit.h"

class QVDiscoverySearchHolderCellItem;
class QVTimelineChannelCellItem;
class WSQVChannelPlayFeedsReqeusetModel;
class WSQVRecommendGeneralTagListRequestModel;

class QVTimelineChannelViewController : public QVFeedsTableViewController,
                                        public QVSearchRootViewControllerDeleagte,
                                        public kits::BannerAdDelegate {
 public:
  static constexpr double kChannelPageGap = 6;
  static constexpr const char* kNoNetworkToast = "当前网络不可用";
  static constexpr const char* kEmptyListToast = "列表为空";
  static constexpr const char* kLoadFailedToast = "获取失败";
  // The load-more row's statistics counter and timed event.
  static constexpr const char* kMoreCountEvent = "mainTabDiscoveryChannelMoreCount";
  static constexpr int64_t kMoreCountStatType = 14;
  // The banner's online parameters and the setting of its default unit.
  static constexpr const char* kShowBannerParameter = "showAdmob";
  static constexpr const char* kBannerUnitParameter = "AdmobID";
  static constexpr const char* kDefaultBannerUnitSetting = "RUXIBannerAdUnitID";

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

  void viewDidLoad() override;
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

  // The banner switch, read from the online parameters once when the view loads.
  void checkShouldShowBannerView();
  void loadBannerView();
  bool showBannerView() const { return showBannerView_; }
  // The banner's unit: "AdmobID" once loaded, else the setting's default.
  std::string adUnitID() const;
  void setAdUnitID(std::optional<std::string> unit) { adUnitID_ = std::move(unit); }
  // The view the banner shows in (made on first use) and its ad.
  const std::shared_ptr<ui::View>& bannerView();
  const std::shared_ptr<kits::BannerAd>& bannerAd() const { return bannerAd_; }
  // Nothing of the page follows the banner's ads.
  void adViewDidReceiveAd(kits::BannerAd&) override {}
  void adViewDidFailToReceiveAdWithError(kits::BannerAd&, int) override {}

 private:
  std::shared_ptr<QVTimelineChannelCellItem> playingCardItem() const;
  void startChannelPlayWithReply(const std::shared_ptr<WSQVChannelPlayFeedsReqeusetModel>& model);
  std::shared_ptr<QVDiscoverySearchHolderCellItem> searchHolderCellItem_;
  std::shared_ptr<WSQVRecommendGeneralTagListRequestModel> generalTagRequestModel_;
  std::shared_ptr<WSQVChannelPlayFeedsReqeusetModel> channelPlayFeedsReqestModel_;
  bool needLoadMore_ = false;
  std::mt19937 shuffleEngine_;
  std::vector<fnd::NotificationCenter::Token> channelObservers_;
  bool showBannerView_ = false;
  std::optional<std::string> adUnitID_;
  std::shared_ptr<ui::View> bannerView_;
  std::shared_ptr<kits::BannerAd> bannerAd_;
};
