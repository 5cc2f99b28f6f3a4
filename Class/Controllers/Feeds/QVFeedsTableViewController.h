// QVFeedsTableViewController: the one-column list of posts every post list is
// built on. It owns one feed request model (a subclass makes it), turns each
// page into rows (a post row or a like-activity row per entry, each followed by
// a 10-point separator, then a load-more row or an end spacer), builds the
// captions of a page's cards off the main thread (only the page's first card is
// measured at once), loads more pages and refreshes, fetches the row below the
// visible ones ahead on Wi-Fi, reports viewed posts, and drops the row of a
// post deleted elsewhere on its next appearance.
//
// From a row the user plays the post with the whole list as the playlist and
// likes or unlikes it at once (undone when the service refuses); the compact
// rows mark posts heard or unheard and remove them from the user's likes.
// Single actions run to completion even when the screen goes away; only page
// loads are cancelled and revived with the screen.
//
// Subclasses shape it through the hooks below, in the order the list asks them.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylistSupporting.h"

class FWTableCellItem;
class QVFeedCellItem;
class QVPostFeedCellItem;
class QVPostFeedItem;
class QVPostItem;
class WSQVFeedsRequestModel;
namespace ui {
class Button;
}

class QVFeedsTableViewController : public QVListTableViewController,
                                   public QVPlaylistSupporting,
                                   public QVFeedDeleting,
                                   public RXShareActivityViewDelegate,
                                   public QVRecommendAlertViewDelegate {
 public:
  static constexpr double kSeparatorHeight = 10;
  static constexpr double kEndSpacerExtraHeight = 50;
  static constexpr double kFootprintDelay = 0.9;

  QVFeedsTableViewController();
  ~QVFeedsTableViewController() override;
  RUXI_CLASS(QVFeedsTableViewController, QVListTableViewController)

  // ---- Settings ---------------------------------------------------------------------
  const std::shared_ptr<WSQVFeedsRequestModel>& requestModel() const { return requestModel_; }
  void setRequestModel(std::shared_ptr<WSQVFeedsRequestModel> model);
  unsigned long postFeedCellStyle() const { return postFeedCellStyle_; }
  void setPostFeedCellStyle(unsigned long style) { postFeedCellStyle_ = style; }
  bool ignoreAutoUpdateRequestModel() const { return ignoreAutoUpdateRequestModel_; }
  void setIgnoreAutoUpdateRequestModel(bool v) { ignoreAutoUpdateRequestModel_ = v; }
  bool playlistAutoGenerateSupporting() const { return playlistAutoGenerateSupporting_; }
  void setPlaylistAutoGenerateSupporting(bool v) { playlistAutoGenerateSupporting_ = v; }
  const std::optional<ui::IndexPath>& indexPathOfItemToDelete() const { return indexPathOfItemToDelete_; }
  const std::optional<ui::IndexPath>& preparePlayIndexPath() const { return preparePlayIndexPath_; }
  // A post waiting to be opened (the playlist loads first) and its options.
  const std::shared_ptr<QVPostItem>& preparePlayPostItem() const { return preparePlayPostItem_; }
  bool preparePlayAutoPlay() const { return preparePlayAutoPlay_; }
  bool preparePlayShouldUpdatePlaylist() const { return preparePlayShouldUpdatePlaylist_; }
  // The playlist handed to the last opened screen.
  const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems() const { return playlistPostItems_; }

  // ---- Hooks -------------------------------------------------------------------------
  virtual unsigned long feedDetailPresetFromType() { return 0; }
  virtual unsigned long playerStatisticsFromType() { return 0; }
  virtual bool viewWillAppearShouldLoadRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) { return true; }
  virtual bool dataSourceShouldClearWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) { return true; }
  virtual void cellItemWillSetRawObjectRequestModelCellItem(const fnd::Value& entry,
                                                            const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                            const std::shared_ptr<QVFeedCellItem>& item) {}
  virtual bool cellItemShouldAddWithRequestModelCellItem(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                         const std::shared_ptr<QVFeedCellItem>& item) {
    return true;
  }
  // The page's new rows, which a subclass may add to.
  virtual void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                         std::vector<FWTableCellItemRef>& items) {}
  // Starts the page's background caption pass.
  virtual void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                        const std::vector<FWTableCellItemRef>& items);
  virtual bool tableViewShouldReloadDataWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) { return true; }
  virtual void dataSourceDidUpdateWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) {}
  // The post row to delete and the separator right below it.
  virtual std::vector<ui::IndexPath> cellItemIndexPathArrayWillDelete();
  // Every post of the list in list order, whatever the index; empty when the
  // list does not fill the playlist.
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItemsFromIndex(long index) override;

  // ---- Rows --------------------------------------------------------------------------
  std::vector<std::shared_ptr<QVPostFeedCellItem>> postFeedCellItemsWithPostItems(
      const std::vector<std::shared_ptr<QVPostItem>>& posts);
  std::vector<std::shared_ptr<QVPostFeedCellItem>> postFeedCellItemsWithPostItemsPostFeedCellStyle(
      const std::vector<std::shared_ptr<QVPostItem>>& posts, unsigned long style);
  unsigned long currentPostCount() const;
  // The cards recompute their layout values from their posts.
  void updateCellItems();
  void postItemDidDelete(const std::shared_ptr<QVPostItem>& post) override;
  // Reports a displayed row's post as viewed (0.9 s after display).
  void cellFootprintCount(const std::shared_ptr<FWTableCellItem>& item);
  // The posts reported as viewed, in order (the batch waiting for upload).
  const std::vector<std::string>& viewedPostIds() const { return viewedPostIds_; }
  // Background caption passes still running.
  int captionPassesRunning() const { return captionPassesRunning_; }

  // ---- The screen ----------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void cancelAppRequests() override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;

  // ---- The table's delegate ----------------------------------------------------------------
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  // A post row opens its post (ignored while the list's request loads): a card
  // with the list as playlist, a compact row after loading the playlist.
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  // The visible rows' images, then the next row's ahead on Wi-Fi.
  void loadImagesForOnscreenRows() override;

  // ---- Cell actions --------------------------------------------------------------------------
  void postFeedCellPlayButtonPressedWithInfo(const fnd::Value& info);
  void postFeedCellCannotPlayAudioWithInfo(const fnd::Value& info);
  void postFeedCellDoubleTapWithInfo(const fnd::Value& info);
  void postFeedCellLikeButtonPressedWithInfo(const fnd::Value& info);
  // The card's author's profile.
  void postFeedCellAvatarButtonPressedWithInfo(const fnd::Value& info);
  void simplePostFeedCellMarkButtonPressedWithInfo(const fnd::Value& info);
  void simplePostFeedCellDeleteButtonPressedWithInfo(const fnd::Value& info);
  void likeAlbumCellPostViewPressed(const fnd::Value&) {}
  // A card's comment button: the post screen, scrolled to the comments.
  void postFeedCellCommentInfoPressedWithInfo(const fnd::Value& info);
  // A card's album button: the album side panel for its post (sign-in first),
  // the list covered until the panel closes.
  void postFeedCellAlbumButtonPressedWithInfo(const fnd::Value& info);
  // Closes the album panel and its cover: on "AlbumChanged" and when the
  // player moves to the next post (playListNextObjectWillPlay).
  void callBackByGesture();
  void playListNextObjectWillPlay(const fnd::Notification& n);
  // A card's channel label opens the channel (the label's text).
  void postFeedCellReferTagPressedWithInfo(const fnd::Value& info);
  // A photo of a like activity (its control's tag less 10 indexes the posts).
  void likePostCellPostViewPressed(const fnd::Value& info);
  // Likes (or unlikes) the post at once and tells the service; undone when the
  // service refuses. With showHeartAlert a liked post stays liked and the heart
  // toast shows.
  void likeButtonPressedWithCellItemPostItemButtonShowHeartAlert(const std::shared_ptr<FWTableCellItem>& item,
                                                                 const std::shared_ptr<QVPostItem>& post,
                                                                 const std::shared_ptr<ui::Button>& button,
                                                                 bool showHeartAlert);

  // ---- Share sheet and post operations ---------------------------------------------------------
  // A card's share button (the share targets) and more button (the operations
  // of moreOperationTypeWithPostFeedItem); the row is remembered for the choice.
  void postFeedCellShareButtonPressedWithInfo(const fnd::Value& info);
  void postFeedCellMoreButtonPressedWithInfo(const fnd::Value& info);
  // Cache (a post with sound while the service lets posts be kept), gift,
  // delete for one's own post else report, recommend for channel editors.
  virtual unsigned long moreOperationTypeWithPostFeedItem(const std::shared_ptr<QVPostFeedItem>& feedItem) const;
  // Share targets need no sign-in; operations do (signed out: the login screen only).
  void rxShareActivityViewShareItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;
  void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;
  void reportPost(const std::shared_ptr<QVPostItem>& post);
  // An action sheet's reason: [post, reason number].
  void reportPostCont(const fnd::Value& info);
  // The editor channel picked for a recommendation.
  void recommendButtonPressed(const fnd::Value& tag);
  void qvRecommendAlertViewCancelButtonPressed() override;
  void qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) override;
  const std::optional<ui::IndexPath>& postFeedCellIndexPath() const { return postFeedCellIndexPath_; }
  const std::shared_ptr<QVPostFeedCellItem>& postFeedCellItem() const { return postFeedCellItem_; }
  const std::optional<std::string>& selectedTag() const { return selectedTag_; }
  const std::shared_ptr<QVRecommendAlertView>& recommendAlertView() const { return recommendAlertView_; }

  // ---- Opening a post ------------------------------------------------------------------------
  // With shouldUpdatePlaylist, while the service has more posts and the list
  // holds fewer than 100, the list first loads up to 100 posts behind the
  // progress HUD and then presents the full-screen player; otherwise the post
  // screen is pushed (toFeedDetail) or the player presented at once.
  void viewPostFeedDetailViewControllerWithPostItem(const std::shared_ptr<QVPostItem>& post,
                                                    const std::optional<ui::IndexPath>& path, bool autoPlay = false,
                                                    bool shouldUpdatePlaylist = false, bool toFeedDetail = false);
  void loadMorePostForPLayList();
  void judgeIfNeedEnterFeedDetailForPlayList();
  void realEnterFeedDetailForPlayListToDetail(bool toFeedDetail);
  void dismissSVProcessHUD();
  static constexpr unsigned long kPlaylistFillLimit = 100;
  static constexpr double kPlaylistHUDTimeout = 60;
  static constexpr const char* kPlaylistLoadingStatus = "正在加载播放列表";
  void viewWillDisappear(bool animated) override;

  // ---- The user's own publishing ------------------------------------------------------------------
  // With this on (off by default), the list shows at its top a progress row for
  // the post being published (added when it is shown or the post starts), turns
  // it into a success row followed by the new post's card when the post is
  // created, drops success rows when the next post starts and failed rows when
  // the drafts box opens, and redraws on a failure. These rows stay at the top
  // when a page replaces the list.
  void setShowsPublishProgress(bool v);
  bool showsPublishProgress() const { return showsPublishProgress_; }
  // The latest started post's progress row, unless a row of its id is there.
  void addLatestPublishProgressRow();
  void publishFakePost(const fnd::Notification& n);
  void publishSucceed(const fnd::Notification& n);
  void publishFailed(const fnd::Notification& n);
  void publishWillEnterDraftBox(const fnd::Notification& n);
  // A share button of a success row: 100 WeChat friends, 101 WeChat moments.
  void publishSuccedShareCellDidTapWithInfo(const fnd::Value& info);

  // ---- Requests --------------------------------------------------------------------------------
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 protected:
  // The confirmed deletion of the menu's post: the request, the card gone at once.
  virtual void deletePostFeedItem();

 private:
  void reloadAndLoadImages();
  void openShareSheetWithInfo(const fnd::Value& info, unsigned long activityType);
  void sendHotWithSummary(const std::optional<std::string>& summary);
  void removeRecommendAlertView();
  // The row of the last share or more button.
  std::optional<ui::IndexPath> postFeedCellIndexPath_;
  std::shared_ptr<QVPostItem> postFeedItem_;
  std::shared_ptr<QVPostFeedCellItem> postFeedCellItem_;
  std::optional<std::string> selectedTag_;
  std::shared_ptr<QVRecommendAlertView> recommendAlertView_;
  std::shared_ptr<WSQVFeedsRequestModel> requestModel_;
  unsigned long postFeedCellStyle_ = 0;
  bool ignoreAutoUpdateRequestModel_ = false;
  bool playlistAutoGenerateSupporting_ = true;
  std::optional<ui::IndexPath> indexPathOfItemToDelete_;
  std::optional<ui::IndexPath> preparePlayIndexPath_;
  std::shared_ptr<QVPostItem> preparePlayPostItem_;
  bool preparePlayAutoPlay_ = false;
  bool preparePlayShouldUpdatePlaylist_ = false;
  // The refer tag of the row being opened.
  std::optional<std::string> preparePlayReferTag_;
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItems_;
  // The request's page size before a playlist fill changed it.
  std::optional<int64_t> countBeforePlaylistFill_;
  std::vector<std::string> viewedPostIds_;
  int captionPassesRunning_ = 0;
  std::vector<fnd::NotificationCenter::Token> feedObservers_;
  // The leading rows of the user's publishing (progress and success rows, each
  // success row with the card and separator after it).
  std::vector<FWTableCellItemRef> publishRows() const;
  bool showsPublishProgress_ = false;
  std::vector<fnd::NotificationCenter::Token> publishObservers_;
};
