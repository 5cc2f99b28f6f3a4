// QVTimelineFeatureViewController: page 0, "精选", of the home tab: a banner
// carousel over the editors' featured entries as half-width tiles, two a row
// (posts playable in place, albums, channels, people and go-to pages), from
// two requests of its own (a stored reply first, then the network), with a
// pulled refresh and a load-more row. An entry id shown once since the last
// first page is not shown again. When the online parameters switch them on,
// native ads of the ad kit start every tenth row from the seventh, each as the
// left tile ("[推广] " before its text), while enough ads were loaded.
//
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Platform/Kits/NativeAdKit.h"

class QVDiscoveryHeadlineCellItem;
class QVDiscoveryItem;
class WSQVAdvertisingStatsRequestModel;
class WSQVDiscoveryRequestModel;
class WSQVRecommendGeneralBannersRequestModel;

class QVTimelineFeatureViewController : public QVFeedsTableViewController, public kits::NativeAdDelegate {
 public:
  static constexpr int kNativeAdCount = 20;
  static constexpr const char* kAdSummaryFormat = "[推广] %@";

  QVTimelineFeatureViewController();
  ~QVTimelineFeatureViewController() override;
  RUXI_CLASS(QVTimelineFeatureViewController, QVFeedsTableViewController)

  // ---- Models and state ---------------------------------------------------------------------------
  const std::shared_ptr<WSQVRecommendGeneralBannersRequestModel>& bannersRequestModel();
  const std::shared_ptr<WSQVDiscoveryRequestModel>& discoveryChannelRequestModel();
  const std::shared_ptr<WSQVAdvertisingStatsRequestModel>& advertisingStatsRequestModel();
  const std::shared_ptr<QVDiscoveryHeadlineCellItem>& headlineCellItem();
  const std::set<std::string>& filterSet() const { return filterSet_; }
  const std::shared_ptr<kits::NativeAd>& nativeAd() const { return nativeAd_; }
  const std::vector<std::shared_ptr<kits::NativeAdData>>* nativeAdDataArray() const {
    return hasNativeAds_ ? &nativeAdDataArray_ : nullptr;
  }
  const std::shared_ptr<kits::NativeAdData>& currentAdData() const { return currentAdData_; }
  bool showGDTFeedAd() const { return showGDTFeedAd_; }

  // ---- Operations -----------------------------------------------------------------------------------
  void checkShouldShowGDTNativeAd();
  void loadGDTNativeAd();
  void dataSourceAddObjectFromDiscoveryItems(const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries);
  void addHalfFeedCellItemIntoDataSourceWithDiscoveryItem(const std::shared_ptr<QVDiscoveryItem>& entry);
  // Every post of the tiles, row by row, left before right; ads and other entries skipped.
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItems() const;

  // ---- Cell actions -------------------------------------------------------------------------------------
  void headlineCellButtonPressedWithInfo(const fnd::Value& info);
  void discoveryHalfCellPostPressedWithInfo(const fnd::Value& info);
  void discoveryHalfCellTagPressedWithInfo(const fnd::Value& info);
  void discoveryHalfCellDescriptionPressedWithInfo(const fnd::Value& info);
  void discoveryHalfCellPlayButtonPressedWithInfo(const fnd::Value& info);

  // ---- The ad kit ---------------------------------------------------------------------------------------
  void nativeAdSuccessToLoad(const std::vector<std::shared_ptr<kits::NativeAdData>>& ads) override;
  void nativeAdFailToLoad(int code) override;

  // ---- Base hooks -----------------------------------------------------------------------------------------
  unsigned long playerStatisticsFromType() override { return 1; }
  void cancelAppRequests() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;

 private:
  void bannersDidGetResults();
  void entriesDidGetResults();
  void clickAdOfEntry(const std::shared_ptr<QVDiscoveryItem>& entry);
  void reloadIfShown();

  std::shared_ptr<WSQVRecommendGeneralBannersRequestModel> bannersRequestModel_;
  std::shared_ptr<WSQVDiscoveryRequestModel> discoveryChannelRequestModel_;
  std::shared_ptr<WSQVAdvertisingStatsRequestModel> advertisingStatsRequestModel_;
  std::shared_ptr<QVDiscoveryHeadlineCellItem> headlineCellItem_;
  std::set<std::string> filterSet_;
  std::shared_ptr<kits::NativeAd> nativeAd_;
  std::vector<std::shared_ptr<kits::NativeAdData>> nativeAdDataArray_;
  bool hasNativeAds_ = false;
  std::shared_ptr<kits::NativeAdData> currentAdData_;
  bool showGDTFeedAd_ = false;
};
