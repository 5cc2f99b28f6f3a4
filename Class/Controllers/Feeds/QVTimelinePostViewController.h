// QVTimelinePostViewController: page 2, "动态", of the home container: the
// timeline of the people the signed-in user follows, as post cards of the feed
// list base. On top of the base it keeps an ad row at the top, server-given
// cards between the posts of a first page (a card of index i at row 2 i of the
// page, none past its end), a progress row per upload of the user in progress,
// and after a successful publish a share prompt with the new post's card above
// the first post. A refresh from the network plays a short sound telling
// whether anything new arrived; signed out, a sign-in introduction covers the
// list and nothing loads; a bar suggests recommended people when the server
// finds the timeline thin. A follow or an unfollow since the timeline was
// last answered makes the next load or appearance ask the service again.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"

class QVAdCellItem;
class QVFeedCardCellItem;
class QVFeedCellItem;
class QVNeedLoginIntroductionView;
class QVPublishSuccedShareCellItem;
class QVRecommendIntroView;
class WSQVAdTimelineCloseRequestModel;
class WSQVAdTimelineRequestModel;
class WSQVAdvertisingStatsRequestModel;
class WSQVFeedCardsRequestModel;
class WSQVTimelineRequestModel;

class QVTimelinePostViewController : public QVFeedsTableViewController {
 public:
  static constexpr double kTopInset = 64;
  static constexpr double kBottomInset = 50;
  static constexpr const char* kFailedTip = "网络请求失败了, 请稍后刷新重试";
  static constexpr const char* kEmptyTip = "这里什么都没有";

  QVTimelinePostViewController();
  ~QVTimelinePostViewController() override;
  RUXI_CLASS(QVTimelinePostViewController, QVFeedsTableViewController)

  // ---- Models (made on first use) --------------------------------------------------------------
  std::shared_ptr<WSQVTimelineRequestModel> timelineRequestModel() const;
  const std::shared_ptr<WSQVAdTimelineRequestModel>& adRequestModel();
  const std::shared_ptr<WSQVAdTimelineCloseRequestModel>& adCloseRequestModel();
  const std::shared_ptr<WSQVFeedCardsRequestModel>& feedCardsRequestModel();
  const std::shared_ptr<WSQVAdvertisingStatsRequestModel>& advertisingStatsRequestModel();

  // ---- State -------------------------------------------------------------------------------------
  const std::vector<std::shared_ptr<QVFeedCardCellItem>>& feedCardCellItems() const { return feedCardCellItems_; }
  const std::shared_ptr<QVAdCellItem>& adCellItem() const { return adCellItem_; }
  const std::shared_ptr<QVFeedCellItem>& insertedFeedCellItem() const { return insertedFeedCellItem_; }
  const std::shared_ptr<QVPublishSuccedShareCellItem>& insertedShareCellItem() const { return insertedShareCellItem_; }
  const std::shared_ptr<QVNeedLoginIntroductionView>& needLoginIntrolView() const { return needLoginIntrolView_; }
  const std::shared_ptr<QVRecommendIntroView>& recommendIntroView() const { return recommendIntroView_; }
  bool needPlayRing() const { return needPlayRing_; }

  // ---- Operations --------------------------------------------------------------------------------
  // Ads, cards, the timeline (a stored reply first, unless somebody was
  // followed or unfollowed since it was answered: then the service) and,
  // unless dismissed before, the question whether the timeline is thin.
  void loadRequestModel();
  void showRecommendPersonIntro();
  void insertCellItemAtRow(const std::shared_ptr<FWTableCellItem>& item, long row);
  void insertCellItemsAtRow(const std::vector<std::shared_ptr<FWTableCellItem>>& items, long row);
  // The first post row (a QVFeedCellItem), or the row count.
  long firstFeedCellItemIndex() const;
  // The first post, progress or empty-list row, or the row count.
  long progressCellInsertIndex() const;
  void loadImageWithUrl(const std::optional<std::string>& url);

  // ---- Notifications -------------------------------------------------------------------------------
  void removeFailedSessions(const fnd::Notification& n);
  void publishFailed(const fnd::Notification& n);
  void publishSucceed(const fnd::Notification& n);
  void fakePublish(const fnd::Notification& n);
  void refreshData(const fnd::Notification& n);

  // ---- Cell actions ----------------------------------------------------------------------------------
  void adCellButtonPressedWithInfo(const fnd::Value& info);
  void adCellCloseButtonPressedWithInfo(const fnd::Value& info);

  // ---- Base hooks ---------------------------------------------------------------------------------------
  unsigned long feedDetailPresetFromType() override { return 1; }
  unsigned long playerStatisticsFromType() override { return 3; }
  bool viewWillAppearShouldLoadRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model) override;
  void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                 std::vector<FWTableCellItemRef>& items) override;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;
  std::vector<ui::IndexPath> cellItemIndexPathArrayWillDelete() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void timelineDidGetResults(const std::shared_ptr<WSQVFeedsRequestModel>& model);
  void adDidGetResults();
  void cardsDidGetResults();
  void neededDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller);
  void pingThirdStats(const std::optional<std::string>& url);
  void hideRecommendBar(bool pushList);
  std::shared_ptr<ui::NavigationController> navigation() const;

  std::shared_ptr<WSQVAdTimelineRequestModel> adRequestModel_;
  std::shared_ptr<WSQVAdTimelineCloseRequestModel> adCloseRequestModel_;
  std::shared_ptr<WSQVFeedCardsRequestModel> feedCardsRequestModel_;
  std::shared_ptr<WSQVAdvertisingStatsRequestModel> advertisingStatsRequestModel_;
  std::vector<std::shared_ptr<QVFeedCardCellItem>> feedCardCellItems_;
  std::shared_ptr<QVAdCellItem> adCellItem_;
  std::shared_ptr<QVFeedCellItem> insertedFeedCellItem_;
  std::shared_ptr<QVPublishSuccedShareCellItem> insertedShareCellItem_;
  std::shared_ptr<QVNeedLoginIntroductionView> needLoginIntrolView_;
  std::shared_ptr<QVRecommendIntroView> recommendIntroView_;
  bool needPlayRing_ = false;
  std::vector<fnd::NotificationCenter::Token> timelineObservers_;
  fnd::NotificationCenter::Token draftBoxObserver_;
};
