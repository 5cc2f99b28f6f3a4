// QVPostAlbumInfoViewController: one album: the square header (cover blurred
// behind the title, summary, creator and counts) with its bar of shuffle play,
// "随机播放", the offline count and the like button, then the album's posts as
// rows, 20 a page. From here the user plays the album at random (the album's
// id as the player's playlist tag, source 9) and stops it, plays or opens one
// post with the album as playlist, likes or unlikes the album at once (undone
// when the service refuses; signed out the login, after which the album is
// read again), and through "more" caches every post ("全部缓存"), edits the
// album ("编辑专辑") or manages its content ("管理内容": each row's "编辑" opens
// the add-to-album panel whose bottom bar takes the post out). An album its
// creator deleted shows "该专辑已被创建者删除" on every appearance; confirming
// drops the like and leaves. "AlbumChanged" follows a like or an unlike.
//
// Openers create it, give it the album (setAlbumItem) and push it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVAlbumOpening.h"
#include "Class/Controllers/Albums/QVPostAlbumsHeaderView.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVAudioPlayButton;
class QVPostAlbumCancelEditCellItem;
class QVPostAlbumCellItem;
class QVPostItem;
class QVTagItem;
class WSQVAlbumFavRequestModel;
class WSQVAlbumInfoRequestModel;
class WSQVAlbumPostsRequestModel;
class WSQVAlbumUnFavRequestModel;

class QVPostAlbumInfoViewController : public QVListTableViewController,
                                      public QVAlbumOpening,
                                      public QVAlbumDeleting,
                                      public QVPostAlbumsHeaderDelegate,
                                      public QVPostAlbumsHeaderBottomViewDelegate,
                                      public RXShareActivityViewDelegate {
 public:
  static constexpr const char* kEmptyTip = "这张专辑内还没有音乐哦！";
  static constexpr const char* kDeletedMessage = "该专辑已被创建者删除";
  static constexpr const char* kNoNetwork = "当前网络不可用";
  static constexpr unsigned long kAlbumSourceType = 9;
  static constexpr double kPlaceholderHeight = 50;

  QVPostAlbumInfoViewController();
  ~QVPostAlbumInfoViewController() override;
  RUXI_CLASS(QVPostAlbumInfoViewController, QVListTableViewController)

  // ---- The album -------------------------------------------------------------------------------
  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  void setAlbumItem(std::shared_ptr<QVAlbumItem> album) override { albumItem_ = std::move(album); }
  const std::shared_ptr<WSQVAlbumInfoRequestModel>& albumInfoRequestModel();
  const std::shared_ptr<WSQVAlbumPostsRequestModel>& albumPostsRequestModel();
  const std::shared_ptr<QVPostAlbumsHeaderView>& header() const { return header_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton();
  // 0: the album's shuffle is not running; 2: it is.
  unsigned long playerState() const { return playerState_; }
  const std::vector<std::shared_ptr<QVPostItem>>& playList() const { return playList_; }
  const std::vector<std::shared_ptr<QVPostItem>>& postAlbumArray() const { return postAlbumArray_; }
  // The shuffle's random order comes from this engine (seeded at creation).
  void setShuffleSeed(uint32_t seed) { shuffleEngine_.seed(seed); }
  // The manage mode: on while the first row is the cancel-edit row.
  bool isManaging() const;

  // ---- The screen ------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addGlobalNotification() override;
  void removeGlobalNotification() override;
  void cancelAppRequests() override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;

  // ---- Actions ---------------------------------------------------------------------------------
  void rightBarButtonItemPressed();
  void playButtonPressed(const fnd::ObjectRef& sender);
  void likeButtonPressed();
  void qvPostAlbumsHeaderAvatarPressed() override;
  void qvPostALbumsHeaderEditButtonPressed() override;
  void qvQVPostAlbumsHeaderBottomViewLikeButtonPressed() override { likeButtonPressed(); }
  void rxShareActivityViewShareItemPressWithType(unsigned long, const fnd::ObjectRef&) override {}
  void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;
  void pushToCreatAlbumViewController();
  void startManaging();
  void updateCachedCountLabel();

  // ---- Rows ------------------------------------------------------------------------------------
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void qvPostAlbumCellPlayButtonPressed(const fnd::Value& info);
  void qvPostAlbumCellEditButtonPressed(const fnd::Value& info);
  void qvPostAlbumCancelEditButtonPressed();
  // Closes the album panel and takes its cover away.
  void callBackByGesture();
  void removePostItemFromPlaylist(const std::shared_ptr<QVPostItem>& post);

  // ---- QVAlbumDeleting ------------------------------------------------------------------------------
  void albumitemdidRmovePostItem(const std::shared_ptr<QVPostItem>& post) override;
  void albumItemDidCreate() override { callBackByGesture(); }
  void albumUpdate() override;

  // ---- Requests --------------------------------------------------------------------------------------
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  std::shared_ptr<QVPostAlbumInfoViewController> selfRef();
  // The player's playlist tag of this album's shuffle: a tag named by the album's id.
  std::shared_ptr<QVTagItem> albumTag() const;
  void handlAlbumRequestModel();
  void handlePostsReply();
  void checkPostItemsCountWithCount(size_t rows);
  void reloadAndLoadImages();
  void reloadPlayState();
  void showDeletedAlert();
  void sendUnfavorForDeletedAlbum();
  size_t postRowCount() const;

  std::shared_ptr<QVAlbumItem> albumItem_;
  std::shared_ptr<WSQVAlbumInfoRequestModel> albumInfoRequestModel_;
  std::shared_ptr<WSQVAlbumPostsRequestModel> albumPostsRequestModel_;
  std::shared_ptr<WSQVAlbumFavRequestModel> albumFavRequestModel_;
  std::shared_ptr<WSQVAlbumUnFavRequestModel> albumUnFavRequestModel_;
  std::shared_ptr<QVPostAlbumsHeaderView> header_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  unsigned long playerState_ = 0;
  std::vector<std::shared_ptr<QVPostItem>> playList_;
  std::vector<std::shared_ptr<QVPostItem>> postAlbumArray_;
  std::shared_ptr<QVPostAlbumCancelEditCellItem> cancelEditCellItem_;
  std::mt19937 shuffleEngine_;
  std::vector<fnd::NotificationCenter::Token> albumObservers_;
};
