// QVFeedDetailPlayerViewController: the full-screen player. A blurred copy of
// the shown post's picture fills the background; the top bar shows the author
// with back and playlist buttons; a square pager in the middle holds one page
// per post of the playlist; the control panel at the bottom plays, pauses,
// seeks, repeats, moves to the previous or next post, likes, shares and keeps
// the post offline. Swiping the pager, previous and next, and the player moving
// on to another post of the list all switch the screen to that post. Comment
// and details hand over to a new post screen on the controller that opened
// this one.
//
// The opener sets the fields of "Set by the opener" and presents the screen
// modally in its own navigation controller (QVPresetHandler does so). Leaving
// the screen does not stop the post: it plays on.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailAudioControlView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailAudioToolBar.h"
#include "Class/Controllers/PostDetail/QVPostScrollView.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"

class QVFeedPlaying;
class QVPreviewImageButton;
class QVPostItem;
class QVTagItem;
class WSQVFavorPostRequestModel;
class WSQVPostInfoRequestModel;
class WSQVUnFavorPostRequestModel;
namespace ui {
class ImageView;
}

// Told which post the player shows when the user leaves it by back or details.
class QVFeedDetailPlayerViewControllerDelegate {
 public:
  virtual ~QVFeedDetailPlayerViewControllerDelegate() = default;
  virtual void qvFeedDetaillPlayerViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) {}
  // Declared; the player never sends it.
  virtual void qvFeedDetaillPlayerViewControllerNeedScrollToCommens(const std::shared_ptr<QVPostItem>& post) {}
};

class QVFeedDetailPlayerViewController : public QVRXBaseViewController,
                                         public WebServiceCallerDeletage,
                                         public QVPostScrollViewDelegate,
                                         public QVFeedDetailAudioToolBarDelegate,
                                         public QVFeedDetailAudioControlViewDeleagte,
                                         public QVPlaylistFeedsViewControllerDelegate,
                                         public RXShareActivityViewDelegate {
 public:
  static constexpr long kDeletedPostStatus = 400001;
  // Repeat presses closer than this to the last accepted one (on any player screen) are ignored.
  static constexpr double kRepeatPressInterval = 1.5;

  QVFeedDetailPlayerViewController();
  QVFeedDetailPlayerViewController(std::shared_ptr<QVPostItem> post, std::vector<std::shared_ptr<QVPostItem>> playlist);
  ~QVFeedDetailPlayerViewController() override;
  RUXI_CLASS(QVFeedDetailPlayerViewController, QVRXBaseViewController)

  // ---- Set by the opener ---------------------------------------------------------------
  // The post shown and played; replaced on every switch.
  std::shared_ptr<QVPostItem> postItem;
  // The list the screen pages through; never changed by the screen.
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItems;
  // The channel the posts came from.
  std::shared_ptr<QVTagItem> referTag;
  // A QVFeedDetailPlayerViewControllerDelegate (held weakly).
  std::weak_ptr<fnd::Object> delegate;
  // The opener's screen type (passed on to the post screen).
  long sourceType = 0;
  // Where playback started, for statistics (8 when 0).
  long playerType = 0;
  bool onlyDismiss = false;
  // Playing loads the whole playlist into the player (else the shown post alone).
  bool updatePlaylist = false;
  bool autoPlay = false;

  // ---- State ---------------------------------------------------------------------------
  std::shared_ptr<QVFeedPlaying> playingObject();
  const std::shared_ptr<WSQVPostInfoRequestModel>& postInfoRequestModel();
  const std::shared_ptr<WSQVFavorPostRequestModel>& favorRequestModel() const { return favorRequestModel_; }
  const std::shared_ptr<WSQVUnFavorPostRequestModel>& unfavorRequestModel() const { return unfavorRequestModel_; }
  const std::optional<std::string>& ruxiDeletedAlertMessage() const { return ruxiDeletedAlertMessage_; }
  bool ruxiDeletedAlertMessageShown() const { return ruxiDeletedAlertMessageShown_; }
  // The time of the last accepted repeat press, shared by every player screen (0 before the first).
  static double lastRepeatPressTime();
  static void setLastRepeatPressTime(double t);
  unsigned long statisticsFromType() const { return playerType == 0 ? 8 : static_cast<unsigned long>(playerType); }
  std::optional<std::string> referTagName() const;

  // ---- Views -----------------------------------------------------------------------------
  const std::shared_ptr<ui::ImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<QVFeedDetailAudioToolBar>& navToolBar() const { return navToolBar_; }
  const std::shared_ptr<QVPostScrollView>& postScrollView() const { return postScrollView_; }
  const std::shared_ptr<QVFeedDetailAudioControlView>& audioControlView() const { return audioControlView_; }
  // The full-screen picture preview while it is shown, else nil.
  const std::shared_ptr<QVPreviewImageButton>& previewButton() const { return previewButton_; }

  // ---- The screen ----------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void addGlobalNotification() override;
  void cancelAppRequests() override;

  // Switches the screen to another post of the list (nil is ignored).
  void changeToNextPost(const std::shared_ptr<QVPostItem>& post);
  // The top bar and the panel from postItem.
  void updateAudioControlUI();
  void dismiss();
  void dismissPreviewButton();
  void playlistNext(const fnd::Notification& n);
  void restoreViews();
  void markMutePostAsRead();
  void showRuxiDeletedAlert();
  void playerStateDidChange(unsigned long state);

  // ---- Delegates ----------------------------------------------------------------------------
  void qvFeedDetailAudioToolBarBackButtonPressed() override;
  void qvFeedDetailAudioToolPlaylistButtonPressed() override;
  void qvFeedDetailAudioControlViewDetailInfoButtonPressed() override;
  void qvFeedDetailAudioControlViewShareButtonPressed() override;
  void qvFeedDetailAudioControlViewCommentButtonPressed() override;
  void qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(bool liked) override;
  void qvFeedDetailAudioControlViewPlayModelButtonPressed() override;
  void qvFeedDetailAudioControlViewPreviousButtonPressed() override;
  void qvFeedDetailAudioControlViewPlayButtonPressed() override;
  void qvFeedDetailAudioControlViewNextButtonPressed() override;
  void qvFeedDetailAudioControlViewDownloadViewPressedWithView(QVPostDownloadAnimationView& view) override;
  void qvFeedDetailAudioControlViewSliderValueDidChangedWithValue(double value) override;
  void rxShareActivityViewShareItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;
  void qvPlaylistFeedsViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) override;
  void postScrollViewDidMoveToIndexWithCaller(QVPostScrollView& pager, long index,
                                              const std::shared_ptr<QVPostItem>& post) override;
  void postScrollViewDidTapWithCaller(QVPostScrollView& pager, QVTImageView& imageView) override;
  void postScrollViewImageDidLoadWithCaller(QVPostScrollView& pager, QVTImageView& imageView,
                                            const std::shared_ptr<QVPostItem>& post) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  std::shared_ptr<QVFeedDetailPlayerViewController> selfRef();
  QVFeedDetailPlayerViewControllerDelegate* playerDelegate() const;
  // Whether the player's feed level holds the shown post.
  bool playerHoldsPost();
  bool singleRepeatOn();
  void fillPlaylist();
  void switchRepeatModeToRepeatAll(bool repeatAll);
  long indexOfPost(const std::shared_ptr<QVPostItem>& post) const;
  void pushPostScreen(bool comments);
  void likeDidFailForPost(const std::shared_ptr<QVPostItem>& post);

  std::shared_ptr<const QVPostScrollView::PostList> pagerPosts_;
  std::shared_ptr<QVFeedPlaying> playing_;
  std::shared_ptr<WSQVPostInfoRequestModel> postInfoRequestModel_;
  std::shared_ptr<WSQVFavorPostRequestModel> favorRequestModel_;
  std::shared_ptr<WSQVUnFavorPostRequestModel> unfavorRequestModel_;
  std::optional<std::string> ruxiDeletedAlertMessage_;
  bool ruxiDeletedAlertMessageShown_ = false;
  std::vector<fnd::NotificationCenter::Token> tokens_;

  std::shared_ptr<ui::ImageView> backGroundImageView_;
  std::shared_ptr<QVFeedDetailAudioToolBar> navToolBar_;
  std::shared_ptr<QVPostScrollView> postScrollView_;
  std::shared_ptr<QVFeedDetailAudioControlView> audioControlView_;
  std::shared_ptr<QVPreviewImageButton> previewButton_;
};
