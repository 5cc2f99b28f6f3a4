// QVProfilePostFeedsViewController: the posts page of a profile: the person's
// posts and likes (or, after "不显示喜欢", posts only), the pinned post first
// and marked, a play-all row under the tab strip that plays the page's posts
// (the pinned one first), pinning and unpinning from the own post menu, and
// the closing row once no more pages exist. It reloads on its next appearance
// after a post was liked, unliked or deleted anywhere.
//
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVContinuousPlayOperationCellItem;
class QVPostFeedItem;
class WSQVProfilePostAndLikeRequestModel;
class WSQVProfilePostFeedsRequestModel;
class WSQVProfilePostTopCheckRequestModel;

class QVProfilePostFeedsViewController : public QVProfileFeedsViewController {
 public:
  // Post menu entries (the operation sheet's bits).
  enum : unsigned long {
    kOperationCache = 1,
    kOperationGift = 2,
    kOperationReport = 16,
    kOperationDelete = 32,
    kOperationRecommend = 128,
    kOperationPin = 512,
    kOperationUnpin = 1024,
  };

  QVProfilePostFeedsViewController();
  ~QVProfilePostFeedsViewController() override;
  RUXI_CLASS(QVProfilePostFeedsViewController, QVProfileFeedsViewController)

  const std::shared_ptr<WSQVProfilePostAndLikeRequestModel>& postAndLikeRequestModel();
  const std::shared_ptr<WSQVProfilePostFeedsRequestModel>& postRequestModel();
  const std::shared_ptr<WSQVProfilePostTopCheckRequestModel>& topPostCheckRequestModel();
  const std::shared_ptr<QVPostFeedCellItem>& currentTopFeedCellItem() const { return currentTopFeedCellItem_; }
  const std::shared_ptr<QVContinuousPlayOperationCellItem>& continuousPlayOperationCellItem();
  // The page's playlist: the pinned post first, then the list's posts, each once.
  const std::vector<std::shared_ptr<QVPostFeedItem>>& postItemArray() const { return postItemArray_; }
  bool checkHasPost() const { return !postItemArray_.empty(); }

  // ---- The screen and the list's hooks ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addGlobalNotification() override;
  unsigned long feedDetailPresetFromType() override { return 4; }
  unsigned long playerStatisticsFromType() override { return 6; }
  bool viewWillAppearShouldLoadRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model) override;
  bool dataSourceShouldClearWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model) override;
  bool cellItemShouldAddWithRequestModelCellItem(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                 const std::shared_ptr<QVFeedCellItem>& item) override;
  void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                 std::vector<FWTableCellItemRef>& items) override;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;
  bool shouldAddEmptyCellItem() override;

  // ---- The post menu ----
  unsigned long moreOperationTypeWithPostFeedItem(const std::shared_ptr<QVPostFeedItem>& feedItem) const;
  // A menu choice for the card at the row: pin, unpin, or a confirmed delete.
  void rxShareActivityViewOperationItemPressWithType(unsigned long type,
                                                     const std::shared_ptr<QVPostFeedCellItem>& card);
  // The menu sheet's choice for the card whose more button opened it: the
  // base's handling, then pin or unpin (signed in).
  void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;

  // ---- The order switch ----
  // A sheet with the other order ("最新的排最前" while the person's stored
  // order is oldest first, else "最旧的排最前") and "取消". No row sends it.
  void profileOperationCellChangeOrderButtonPressedWithInfo(const fnd::Value& info);
  void orderPostsAscending(const fnd::Value& info);
  void orderPostsDescending(const fnd::Value& info);
  // A new posts-only list in that order becomes the list and loads, the choice
  // is stored for the person, the HUD shows until the reply.
  void orderPostsWithAscending(bool ascending);

  // ---- The play-all row ----
  void continuousPlayCellGoonPlayingButtonPressedWithInfo(const fnd::Value& info);
  void continuousPlayCellRightButtonPressedWithInfo(const fnd::Value& info);
  void filterShowAll(const fnd::Value& person);
  void filterShowPostOnly(const fnd::Value& person);

  // ---- Requests ----
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  // The profile's part of a confirmed deletion, then the base's.
  void deletePostFeedItem() override;

 private:
  void insertFeedItem(const std::shared_ptr<QVPostFeedItem>& item);
  void insertTopFeedItemToPlayArray(const std::shared_ptr<QVPostFeedItem>& item);
  // Places the pinned card (and its separator) first among the list's cards;
  // after a menu pin the card's old row goes.
  void insertFirstFeedCellItem(bool afterMenuPin);
  void deleteFirstFeedCellItem();
  std::optional<uint64_t> firstPostCardRow() const;
  void addEndCellItem();
  void showHUDText(const std::string& text);
  void dropFromPool(const std::shared_ptr<WSBaseRequestModel>& model);
  void postsDidChange(const fnd::Notification& n);
  void offlineDownloadDidEnd(const fnd::Notification& n);
  // After the pinned-post check: the list built again knowing the pinned post.
  void reloadKnowingPinnedPost();

  std::shared_ptr<WSQVProfilePostAndLikeRequestModel> postAndLikeRequestModel_;
  std::shared_ptr<WSQVProfilePostFeedsRequestModel> postRequestModel_;
  std::shared_ptr<WSQVProfilePostTopCheckRequestModel> topPostCheckRequestModel_;
  std::shared_ptr<QVPostFeedCellItem> currentTopFeedCellItem_;
  std::shared_ptr<QVContinuousPlayOperationCellItem> continuousPlayOperationCellItem_;
  std::vector<std::shared_ptr<QVPostFeedItem>> postItemArray_;
  std::set<std::string> playPostItemIdSet_;
  // The card whose menu choice (pin or unpin) is running.
  std::shared_ptr<QVPostFeedCellItem> menuCard_;
  std::vector<fnd::NotificationCenter::Token> pageObservers_;
  // The list model whose first page came from the network on this screen.
  std::shared_ptr<WSQVFeedsRequestModel> fetchedFirstPage_;
  // The next stored reply of the list model is built without a reload from
  // the network (it is the page just fetched).
  bool storedReplyIsFresh_ = false;
};
