// QVFeedDetailViewController: the post screen. A square header pages through
// the pictures of the playlist's posts over a blurred copy of the shown post's
// picture, with the play button in the middle, the like button at the top
// right, the music-service button at the bottom left and the operation bar at
// the bottom right; the screen's own navigation bar (a back button) lies over
// it and fades in to white while the list scrolls, and the operation bar rides
// up with the picture and stays pinned under the status bar. Below, a list
// whose first row is the post itself and whose further rows are its comments;
// the comment bar sits at the bottom (the composer base).
//
// The screen loads the post's details when it first appears and merges them
// into the shared post, plays the post unless another post buffers or plays,
// and follows the player: when the playlist moves on to the post right after
// the shown one, the screen switches to it in place. A post the service says
// is gone loses its offline copy, the list below is told and the screen goes
// back.
//
// The opener sets the properties of "Set by the opener" and pushes the screen
// (QVPresetHandler does so for the lists).
//
// The code lies in one file per role: QVFeedDetailViewController.cpp (the
// header, the screen's life, loading the post, the list), +Player.cpp (the
// player's object and following the playlist), +Comments.cpp (the comment
// rows, sending and replying, mentions) and +Operations.cpp (likes, following
// and the operations menu).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVComposeViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailOperationView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVPostScrollView.h"
#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewControllerDelegate.h"
#include "Class/Controllers/Share/RXShareActivityView.h"

class FWTableLoadingCellItem;
class QVCommentCellItem;
class QVCommentItem;
class QVFeedActionRequest;
class QVPersonItem;
class QVPersonTickItem;
class WSQVBaseRequestModel;
class WSQVCommentsRequestModel;
class WSQVPostCommentRequestModel;
class QVAudioPlayButton;
class QVFeedDetailCellItem;
class QVFeedDetailNavToolBar;
class QVFeedPlaying;
class QVPostItem;
class WSQVFavorPostRequestModel;
class WSQVPostInfoRequestModel;
class WSQVTagSubscribeCountRequestModel;
class WSQVUnFavorPostRequestModel;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

// Told about the channel editors' operations on the shown post.
class QVFeedDetailViewControllerDelegate {
 public:
  virtual ~QVFeedDetailViewControllerDelegate() = default;
  virtual void qvFeedDetailViewControllerDelegateDidBlockWithPostItem(const std::shared_ptr<QVPostItem>& post) {}
  virtual void qvFeedDetailViewControllerDelegateEditorOperation() {}
};

class QVFeedDetailViewController : public QVComposeViewController,
                                   public QVPostScrollViewDelegate,
                                   public QVFeedDetailOperationViewDelegate,
                                   public QVFeedDetailPlayerViewControllerDelegate,
                                   public RXShareActivityViewDelegate,
                                   public QVRecommendAlertViewDelegate {
 public:
  using PostList = QVPostScrollView::PostList;
  // The header's thresholds use the fixed header height, whatever the width.
  static constexpr double kHeaderHeight = 320;
  static constexpr double kBarHeight = 64;
  static constexpr double kOperationPinnedTop = 29;
  static constexpr double kOperationTop = 285;
  static constexpr long kDeletedPostStatus = 400001;

  QVFeedDetailViewController();
  ~QVFeedDetailViewController() override;
  RUXI_CLASS(QVFeedDetailViewController, QVComposeViewController)

  // ---- Set by the opener ------------------------------------------------------------
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> post) { postItem_ = std::move(post); }
  // The pager's posts and the playlist handed to the player; a copy is kept.
  const std::shared_ptr<const PostList>& playlistPostItems() const { return playlistPostItems_; }
  void setPlaylistPostItems(const PostList& posts) { playlistPostItems_ = std::make_shared<const PostList>(posts); }
  std::shared_ptr<QVFeedDetailViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVFeedDetailViewControllerDelegate>& d) { delegate_ = d; }
  // The channel whose list the post came from.
  const std::optional<std::string>& referTag() const { return referTag_; }
  void setReferTag(std::optional<std::string> tag) { referTag_ = std::move(tag); }
  unsigned long fromType() const { return fromType_; }
  void setFromType(unsigned long t) { fromType_ = t; }
  unsigned long playerFromType() const { return playerFromType_; }
  void setPlayerFromType(unsigned long t) { playerFromType_ = t; }
  bool shouldUpdatePlaylist() const { return shouldUpdatePlaylist_; }
  void setShouldUpdatePlaylist(bool v) { shouldUpdatePlaylist_ = v; }
  bool autoPlay() const { return autoPlay_; }
  void setAutoPlay(bool v) { autoPlay_ = v; }
  bool scrollToComments() const { return scrollToComments_; }
  void setScrollToComments(bool v) { scrollToComments_ = v; }
  bool forceHideTagInfo() const { return forceHideTagInfo_; }
  void setForceHideTagInfo(bool v) { forceHideTagInfo_ = v; }

  // ---- State -------------------------------------------------------------------------
  const std::shared_ptr<QVPostItem>& firstPostItem() const { return firstPostItem_; }
  bool showTagInfo() const { return showTagInfo_; }
  const std::optional<std::string>& ruxiDeletedAlertMessage() const { return ruxiDeletedAlertMessage_; }
  bool ruxiDeletedAlertMessageShown() const { return ruxiDeletedAlertMessageShown_; }
  // The object the player plays the shown post through.
  std::shared_ptr<QVFeedPlaying> playingObject();
  const std::shared_ptr<QVFeedDetailCellItem>& feedDetailCellItem();
  const std::shared_ptr<FWTableLoadingCellItem>& commentLoadingCellItem() const { return commentLoadingCellItem_; }
  const std::shared_ptr<WSQVPostInfoRequestModel>& postInfoRequestModel();
  const std::shared_ptr<WSQVFavorPostRequestModel>& favorRequestModel() const { return favorRequestModel_; }
  const std::shared_ptr<WSQVUnFavorPostRequestModel>& unfavorRequestModel() const { return unfavorRequestModel_; }

  // ---- The header ------------------------------------------------------------------------
  const std::shared_ptr<QVFeedDetailNavToolBar>& navToolBar() const { return navToolBar_; }
  const std::shared_ptr<ui::ImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<QVPostScrollView>& postScrollView() const { return postScrollView_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton();
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<ui::Button>& xiamiButton() const { return xiamiButton_; }
  // The music-service button: pushes the music service's web page.
  void xiamiButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<QVFeedDetailOperationView>& operationView() const { return operationView_; }
  double oprationTop() const { return oprationTop_; }

  // ---- The screen ----------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void addGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void feedsPlayerDidPlay(const fnd::Notification& n) override;
  void feedsPlayerDidStop(const fnd::Notification& n) override;
  void feedsPlayerDidPause(const fnd::Notification& n) override;
  void feedsPlayerDidResume(const fnd::Notification& n) override;
  void backButtonPressed(const fnd::ObjectRef& sender) override;

  // ---- Playback and the next post --------------------------------------------------------
  // Whether the player holds the shown post (loaded on the feed level, in any state).
  bool playerHoldsPost() const;
  // Whether nothing else buffers or plays.
  bool checkForPlay() const;
  void play();
  void playButtonPressed(const fnd::ObjectRef& sender);
  // The pager's turn and the play button from the player's state for the screen.
  void updateAnimationState(bool resume = false);
  void changeToNextPost(const std::shared_ptr<QVPostItem>& post);
  void markMutePostAsRead();
  void playlistNext(const fnd::Notification& n);
  void showRuxiDeletedAlert();
  void needRefresh(const fnd::Notification& n);

  // ---- Likes ----------------------------------------------------------------------------
  void likeButtonPressed(const fnd::ObjectRef& sender);
  void pushProfileOfPerson(const std::shared_ptr<QVPersonItem>& person);
  void likeButtonPressedShowHeartAlert(bool showHeartAlert);
  void updateLikeStateWithLiked(bool liked);
  void setLikeButtonTitleWithLikesCount(int64_t count);
  void playerLikeButtonPressed(const fnd::Notification& n);
  // A refused like or unlike was undone on the post: it is shown again.
  void likeDidFailForPost(const std::shared_ptr<QVPostItem>& post);

  // ---- Comments ---------------------------------------------------------------------------
  const std::shared_ptr<WSQVCommentsRequestModel>& commentsRequestModel();
  // The people the comment being written answers, in the order they were added.
  const std::vector<std::shared_ptr<QVPersonItem>>& commentAtPersons() const { return commentAtPersons_; }
  // Adds a person the comment being written answers (once); shown from the next appearance.
  void addCommentAtPerson(const std::shared_ptr<QVPersonItem>& person);
  // Sends a comment: the voice file when given, else the text. A local row with
  // a spinner stands at row 1 until the outcome is known; the request runs to
  // its end even when the screen goes, and a voice take's file is deleted then.
  // A refusal of the service is not stored. When the answer is lost (no reply,
  // a time-out, a reply that cannot be read) the service may hold the comment:
  // the post's newest comments are read, and one by the signed-in person of the
  // same words (a voice: any voice) made no earlier than kCommentClockSlack
  // seconds before the send is taken as this comment (shown as sent, counted).
  // Otherwise the failure's text shows; when even the newest comments cannot
  // be read, the same words sent again on this post are asked about first.
  // The send key leaves the words in the field; they go once stored.
  void postCommentWithTextOrAudioPath(const std::optional<std::string>& text,
                                      const std::optional<std::string>& audioPath);
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;
  void audioRecorderWillStartRecording() override;
  void audioRecorderDidFinishRecordingWithAudioFile(const std::string& path) override;
  void atCloseButtonPressed(const fnd::ObjectRef& sender) override;
  void replyDidSelectedWithCellItem(const std::shared_ptr<QVCommentCellItem>& item, bool at);
  void updateAtPersonsView();
  void resetAtPersons();
  // "@" typed in the comment field opens the mention picker over the people
  // the comment answers; the picked people become the comment's addressees
  // and stand as "@name " in its text in place of the "@".
  bool growingTextViewShouldChangeTextInRangeReplacementText(ui::GrowingTextView& view, ui::TextRange range,
                                                             const std::string& text) override;
  void openMentionPicker();
  void mentionPickerDidPickPersons(const std::vector<std::shared_ptr<QVPersonTickItem>>& persons);
  void commentCellAudioPlayButtonPressed(const fnd::Value& info);
  void commentCellReplyButtonPressed(const fnd::Value& info);
  void commentCellComplaintButtonPressed(const fnd::Value& info);
  void commentCellDeleteButtonPressed(const fnd::Value& info);
  // Sends a failed voice comment again (looked up first when its last send
  // could not be settled).
  void commentCellResendButtonPressed(const fnd::Value& info);
  void commentCellAvatarPressed(const fnd::Value& info);
  // The action sheets' choices (user info: the row's item; the reason's number).
  void reportCommentWithInfo(const fnd::Value& info);
  void deleteCommentWithInfo(const fnd::Value& info);
  void loginDidFinish(const fnd::Notification& n);
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  // Sending comments still waiting for the service.
  size_t commentsBeingSent() const { return sendingComments_.size(); }

  // ---- The post row's actions --------------------------------------------------------------
  void qvPostFeedDetailCellLikeButtonPressedWithInfo(const fnd::Value& info);
  // The author's profile, pushed.
  void qvPostFeedDetailCellAvatarPressedWithInfo(const fnd::Value& info);
  // A mention in the caption: the mentioned person's profile (user info: the id).
  void qvPostFeedDetailCellLinkDidPressedWithInfo(const fnd::Value& info);
  // Behind the login gate: a blocked author is unblocked, a followed one
  // unfollowed, anyone else followed; the post info reloads after a sign-in.
  void qvPostFeedDetailCellFollowButtonPressedWithInfo(const fnd::Value& info);
  // A liker's avatar or the likers' more arrow: the likers list of the shown post.
  void qvPostFeedDetailCellLikersPressed(const fnd::Value& info);
  // A channel button opens the channel's page with this post.
  void qvPostFeedDetailCellTagButtonPressedWithInfo(const fnd::Value& info);

  // ---- The header's delegates and scrolling --------------------------------------------------
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void postScrollViewDidMoveToIndexWithCaller(QVPostScrollView& pager, long index,
                                              const std::shared_ptr<QVPostItem>& post) override;
  void postScrollViewImageDidLoadWithCaller(QVPostScrollView& pager, QVTImageView& imageView,
                                            const std::shared_ptr<QVPostItem>& post) override;
  // A tap on the picture: the full-screen player, with this screen as its delegate.
  void postScrollViewDidTapWithCaller(QVPostScrollView& pager, QVTImageView& imageView) override;
  void qvFeedDetaillPlayerViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) override;
  void qvFeedDetaillPlayerViewControllerNeedScrollToCommens(const std::shared_ptr<QVPostItem>& post) override;

  // ---- The operations menu ------------------------------------------------------------------
  // The share button: the share targets (after the sign-in gate).
  void qvFeedDetailOperationViewShareButtonPressed() override;
  // The album button: the album side panel beside the shown post (behind the login gate).
  void qvFeedDetailOperationViewAlbumButtonPressed() override;
  void qvFeedDetailOperationViewCommentButtonPressed() override {}
  // The more button: the operations of moreOperationType() (the menu opens signed out too).
  void qvFeedDetailOperationViewMoreButtonPressed() override;
  // Cache (when the post has sound and the service lets posts be kept), gift,
  // delete for the author else report, and the editors' entries by the post's
  // channel and where the screen was opened from.
  unsigned long moreOperationType() const;
  void rxShareActivityViewShareItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;
  // A menu entry: the sign-in gate first (signed out: the login screen and nothing else).
  void rxShareActivityViewOperationItemPressWithType(unsigned long type, const fnd::ObjectRef& originItem) override;
  void reportPost(const std::shared_ptr<QVPostItem>& post);
  // An action sheet's reason: [post, reason number].
  void reportPostCont(const fnd::Value& info);
  // The channel picked for a recommendation.
  void recommendButtonPressed(const fnd::Value& tag);
  void qvRecommendAlertViewCancelButtonPressed() override;
  void qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) override;
  bool unRecommend() const { return unRecommend_; }
  const std::optional<std::string>& selectedTag() const { return selectedTag_; }
  const std::shared_ptr<QVRecommendAlertView>& recommendAlertView() const { return recommendAlertView_; }
  // Requests of the menu still waiting for the service.
  size_t menuRequestsRunning() const;

  // ---- The table and the requests ------------------------------------------------------------
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void buildHeader();
  // The floating now-playing button 5 points above the comment bar.
  void placeMusicWave();
  void loadPostInfo();
  void requestSubscribeCount();
  void updateXiamiButton();
  void showPostDeleted();
  void reloadPostRow();
  void postInfoDidLoad(const std::shared_ptr<WSQVPostInfoRequestModel>& model);
  void commentsDidLoad(const std::shared_ptr<WSQVCommentsRequestModel>& model);
  void reloadCommentsFromNetwork();
  // A comment on its way, from its send to its known outcome.
  struct CommentSending {
    std::weak_ptr<QVFeedDetailViewController> screen;
    std::shared_ptr<QVPostItem> post;
    std::shared_ptr<QVCommentItem> local;
    std::shared_ptr<WSQVPostCommentRequestModel> model;
    std::optional<std::string> text;  // nil for a voice
    std::optional<std::string> audioPath;
    std::vector<std::string> atPersonIds;
    double sentAt = 0;
  };
  // A comment of the person's, made ready to go (its request built).
  std::shared_ptr<CommentSending> makeCommentSending(const std::shared_ptr<QVPostItem>& post,
                                                     const std::shared_ptr<QVCommentItem>& local,
                                                     const std::optional<std::string>& text,
                                                     const std::optional<std::string>& audioPath,
                                                     std::vector<std::string> atPersonIds);
  // A voice comment not stored: its row and its file stay to be sent again.
  void voiceCommentFailed(const CommentSending& sending, bool unsettled);
  static constexpr double kCommentClockSlack = 60;
  void sendComment(const std::shared_ptr<CommentSending>& sending);
  // The post's newest comments, read when the send's outcome is unknown
  // (`failure`: the send's error) or before words whose send was never
  // settled go again (no failure).
  static void askWhetherCommentLanded(const std::shared_ptr<CommentSending>& sending, const fnd::ErrorRef& failure);
  static std::shared_ptr<QVCommentItem> storedCommentAmong(const std::vector<std::shared_ptr<QVCommentItem>>& comments,
                                                           const CommentSending& sending);
  static void trackCommentRequest(const std::shared_ptr<CommentSending>& sending,
                                  const std::shared_ptr<QVFeedActionRequest>& request);
  // The outcome: stored (the service's comment), or not with the failure to
  // show; `unsettled` when nobody could tell.
  static void commentSendingEnded(const std::shared_ptr<CommentSending>& sending,
                                  const std::shared_ptr<QVCommentItem>& stored, const fnd::ErrorRef& failure,
                                  bool unsettled);
  void commentDidEnd(const std::shared_ptr<QVCommentItem>& local, const std::shared_ptr<QVCommentItem>& stored,
                     const std::optional<std::string>& text);
  long rowOfComment(const std::shared_ptr<QVCommentItem>& comment) const;
  std::shared_ptr<QVCommentCellItem> commentRowOfInfo(const fnd::Value& info) const;
  std::shared_ptr<QVFeedDetailViewController> selfRef();
  void showOperationSheet(unsigned long activityType, unsigned long operations);
  void deletePost();
  void blockPost();
  void sendHot(const std::optional<std::string>& summary);
  void unHotPost();
  void pinPost();
  void unpinPost();
  void removeRecommendAlertView();
  // Sends a menu request that runs to its end even when the screen goes; the
  // reply is the screen's when it is still there.
  void sendMenuRequest(const std::shared_ptr<WSQVBaseRequestModel>& model,
                       std::function<void(QVFeedDetailViewController&, bool, const fnd::ErrorRef&)> reply);

  // Set by the opener.
  std::shared_ptr<QVPostItem> postItem_;
  std::shared_ptr<const PostList> playlistPostItems_;
  std::weak_ptr<QVFeedDetailViewControllerDelegate> delegate_;
  std::optional<std::string> referTag_;
  unsigned long fromType_ = 0;
  unsigned long playerFromType_ = 0;
  bool shouldUpdatePlaylist_ = false;
  bool autoPlay_ = false;
  bool scrollToComments_ = false;
  bool forceHideTagInfo_ = false;

  // State.
  std::shared_ptr<QVPostItem> firstPostItem_;
  bool showTagInfo_ = false;
  std::optional<std::string> ruxiDeletedAlertMessage_;
  bool ruxiDeletedAlertMessageShown_ = false;
  std::shared_ptr<QVFeedPlaying> playing_;
  std::shared_ptr<QVFeedDetailCellItem> feedDetailCellItem_;
  std::shared_ptr<FWTableLoadingCellItem> commentLoadingCellItem_;
  std::shared_ptr<WSQVPostInfoRequestModel> postInfoRequestModel_;
  std::shared_ptr<WSQVFavorPostRequestModel> favorRequestModel_;
  std::shared_ptr<WSQVUnFavorPostRequestModel> unfavorRequestModel_;
  std::shared_ptr<WSQVTagSubscribeCountRequestModel> tagSubscribeRequestModel_;
  std::shared_ptr<WSQVCommentsRequestModel> commentsRequestModel_;
  std::vector<std::shared_ptr<QVPersonItem>> commentAtPersons_;
  std::shared_ptr<QVAtPersonsRootViewControllerDelegate> mentionPickerAnswer_;
  std::optional<size_t> mentionSymbolLocation_;
  // A comment on its way: its local row's comment and its request.
  struct SendingComment {
    std::shared_ptr<QVCommentItem> local;
    std::shared_ptr<QVFeedActionRequest> request;
  };
  std::vector<SendingComment> sendingComments_;
  // Words whose send nobody could settle (post id, words, when first sent).
  struct UnsettledComment {
    std::string postId;
    std::string text;
    double sentAt = 0;
  };
  std::vector<UnsettledComment> unsettledComments_;
  // Voice comments whose send failed, kept to be sent again while the screen
  // lives (their files go with the screen).
  struct FailedVoiceComment {
    std::shared_ptr<QVCommentItem> local;
    std::shared_ptr<QVCommentCellItem> row;
    std::string postId;
    std::string audioPath;
    std::vector<std::string> atPersonIds;
    bool unsettled = false;
    double sentAt = 0;
  };
  std::vector<FailedVoiceComment> failedVoiceComments_;
  std::vector<fnd::NotificationCenter::Token> globalTokens_;
  bool heightPassRunning_ = false;
  bool unRecommend_ = false;
  std::optional<std::string> selectedTag_;
  std::shared_ptr<QVRecommendAlertView> recommendAlertView_;
  std::vector<std::shared_ptr<QVFeedActionRequest>> menuRequests_;

  // The header.
  std::shared_ptr<QVFeedDetailNavToolBar> navToolBar_;
  std::shared_ptr<ui::ImageView> backGroundImageView_;
  std::shared_ptr<QVPostScrollView> postScrollView_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<ui::Button> xiamiButton_;
  std::shared_ptr<QVFeedDetailOperationView> operationView_;
  double oprationTop_ = 0;
};
