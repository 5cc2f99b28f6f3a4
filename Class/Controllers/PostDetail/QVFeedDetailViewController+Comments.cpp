// The post screen's comments: the comment rows loaded page by page below the
// post, sending a text or voice comment (and finding out whether one whose
// reply was lost landed), replying to a comment, the people mentioned in a
// comment, and each comment row's buttons (play, reply, avatar, report,
// delete).
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController+Private.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheetItem.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/IndexPathObject.h"
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/RunLoop.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Label.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

using namespace feed_detail;

// ---- Comments --------------------------------------------------------------------------------------------

const std::shared_ptr<WSQVCommentsRequestModel>& QVFeedDetailViewController::commentsRequestModel() {
  // Made on first use and kept, so the first page and the later pages go through one model. The
  // post id is written on each call, because the model may have been made before postItem_ was set
  // or while another post was shown.
  if (!commentsRequestModel_) {
    commentsRequestModel_ = std::make_shared<WSQVCommentsRequestModel>();
    commentsRequestModel_->setDelegate(std::static_pointer_cast<WebServiceCallerDeletage>(selfRef()));
  }
  if (postItem_) commentsRequestModel_->setPostId(postItem_->qvId());
  return commentsRequestModel_;
}

// The flag false asks for the first page, true (in moreItemsWillLoadWithTableView) for the next
// one; commentsDidLoad tells them apart by isLoadingMore. Without a post there is nothing to ask
// for.
void QVFeedDetailViewController::reloadCommentsFromNetwork() {
  if (!postItem_) return;
  loadRequestModel(commentsRequestModel(), false);
}

// The post's own data is asked for at once and the comments a quarter of a second later, through
// the main queue.
void QVFeedDetailViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVComposeViewController::itemsWillReloadWithTableView(table);
  loadPostInfo();
  fnd::dispatchAfter(0.25, fnd::mainQueue(),
                     fnd::guard(this, [](QVFeedDetailViewController& self) { self.reloadCommentsFromNetwork(); }));
}

void QVFeedDetailViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVComposeViewController::moreItemsWillLoadWithTableView(table);
  if (postItem_) loadRequestModel(commentsRequestModel(), true);
}

// Who is signed in decides which rows count as the person's own in commentsDidLoad, so the list is
// built again after a login. Before the view is loaded there are no rows to rebuild.
void QVFeedDetailViewController::loginDidFinish(const fnd::Notification&) {
  if (isViewLoaded()) reloadCommentsFromNetwork();
}

// Takes in one page of comments. A later page is appended to the rows already there, while a first
// page rebuilds the list from the post's row down: post, failed voice comments, comments, then one
// closing row. The post's row has to stay at index 0, because a new comment is inserted at row 1.
void QVFeedDetailViewController::commentsDidLoad(const std::shared_ptr<WSQVCommentsRequestModel>& model) {
  auto rows = this->rows();
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
    rows.addCellItem(feedDetailCellItem());
    // The person's voice comments that failed to go stay under the post.
    for (const auto& failed : failedVoiceComments_)
      if (postItem_ && failed.postId == postItem_->qvId().value_or("")) rows.addCellItem(failed.row);
  }
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  const bool myPost = postItem_ && postItem_->author() && postItem_->author()->isMyself();
  for (const auto& comment : model->commentItems()) {
    if (!comment) continue;
    const bool mine = comment->author() && comment->author()->isMyself();
    // On the signed-in person's own post each row gets true; on another's post only that person's
    // own comments do. The row made for a comment being sent gets true as well.
    auto row = std::make_shared<QVCommentCellItem>(myPost || mine);
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(comment)));
    // A reply target stays marked on every row of its author.
    for (const auto& person : commentAtPersons_)
      if (comment->author() && person && comment->author()->qvId() == person->qvId()) row->setAt(true);
    rows.addCellItem(row);
  }
  // All rows are searched, not just the new page, so rows from earlier pages and failed voice
  // comments count too. A post with no stored comments but one failed voice therefore closes with
  // the spacer and not with the empty-comments row.
  bool holdsComments = false;
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
    if (std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i))) holdsComments = true;
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (holdsComments) {
    // A later empty page closes a list that holds comments with the spacer.
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  } else {
    rows.addCellItem(FWTableEmptyCellItem::itemWithEmptyCommentCellItem());
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  const auto& request = model->httpRequest();
  // An answer taken from the cache is shown first so that the person sees something at once, and
  // the first page is then asked for again.
  if (request && request->didUseCachedResponse()) reloadCommentsFromNetwork();
}

// Finds a row by the identity of its comment object, not by id. A local comment is found only
// until its row is given the stored one, and a row whose comment was replaced by another object
// gives -1. Callers have to test for -1 before using the result as an index.
long QVFeedDetailViewController::rowOfComment(const std::shared_ptr<QVCommentItem>& comment) const {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i));
    if (row && row->commentItem() == comment) return static_cast<long>(i);
  }
  return -1;
}

// Cell events carry their row in this entry. The callers test the result for null before they use
// it.
std::shared_ptr<QVCommentCellItem> QVFeedDetailViewController::commentRowOfInfo(const fnd::Value& info) const {
  return info["FWTableCellItem"].objectAs<QVCommentCellItem>();
}

// The return key sends and never adds a line break, which is why each path returns false. Text of
// blanks alone is cleared and not sent; other text goes as typed, so " hi " keeps its spaces. The
// field is emptied later, by commentDidEnd, once the comment is stored.
bool QVFeedDetailViewController::growingTextViewShouldReturn(ui::GrowingTextView& view) {
  const std::string text = view.text();
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) {
    view.setText("");
    return false;
  }
  // The words stay in the field until the service is known to hold them (a
  // comment whose answer is lost must not need typing again); the same words
  // are not sent twice while the first send is on its way.
  const bool onItsWay = std::any_of(sendingComments_.begin(), sendingComments_.end(), [&](const SendingComment& c) {
    return c.local && c.local->comment() == std::optional<std::string>(text);
  });
  if (!onItsWay) postCommentWithTextOrAudioPath(text, std::nullopt);
  view.resignFirstResponder();
  return false;
}

void QVFeedDetailViewController::audioRecorderWillStartRecording() {
  closeLastSwipeMenuAnimated(true);
  QVComposeViewController::audioRecorderWillStartRecording();
}

void QVFeedDetailViewController::audioRecorderDidFinishRecordingWithAudioFile(const std::string& path) {
  postCommentWithTextOrAudioPath(std::nullopt, path);
  QVComposeViewController::audioRecorderDidFinishRecordingWithAudioFile(path);
}

// Puts a local row with a spinner under the post, then starts the sending. The callers give either
// a text or a recording's path; with neither, or without a post, nothing happens. Outcomes come
// back through commentSendingEnded, which finds the row again by the local comment object.
void QVFeedDetailViewController::postCommentWithTextOrAudioPath(const std::optional<std::string>& text,
                                                                const std::optional<std::string>& audioPath) {
  auto post = postItem_;
  if (!post || (!text && !audioPath)) return;
  // Only empty-comments rows at the end are taken off, and the post's row is never touched. Rows
  // of post and empty become just post; post, comment and spacer stay as they are.
  auto rows = this->rows();
  // The empty-comments row goes first.
  while (rows.cellItemsCount() > 1) {
    auto last = rows.lastCellItem();
    if (last == feedDetailCellItem_ || std::dynamic_pointer_cast<QVCommentCellItem>(last)) break;
    if (!std::dynamic_pointer_cast<FWTableEmptyCellItem>(last)) break;
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
  }
  // The rows were changed directly, so the table is reloaded before the animated insertion below,
  // which counts on the table and its rows agreeing.
  tableView()->reloadData();

  // This object stands for the comment until the service's own takes its place. Its pointer is the
  // key that ties together the row, the entry in sendingComments_ and the CommentSending, and its
  // fake mark makes deleteCommentWithInfo treat it as not stored.
  auto local = std::make_shared<QVCommentItem>();
  local->setFake(true);
  local->setAuthor(WSQVAccountItem::getInstance()->myselfPersonItem());
  local->setCommentDate(fnd::now());
  if (text) local->setComment(*text);
  auto row = std::make_shared<QVCommentCellItem>(true);
  row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(local)));
  row->setShowSipnner(true);
  tableView()->insertCellItemAtIndexPath(row, ui::IndexPath::forRow(1, 0), ui::TableViewRowAnimation::Fade);
  // Scrolling waits for the insertion to get under way. By then the screen may have left its
  // window or the row may be gone, and row 1 must exist to be scrolled to.
  fnd::RunLoop::main().performAfterDelay(this, 0.3, fnd::guard(this, [](QVFeedDetailViewController& self) {
                                           if (!self.view()->window() || self.rows().cellItemsCount() < 2) return;
                                           self.tableView()->scrollToRowAtIndexPath(
                                               ui::IndexPath::forRow(1, 0), ui::TableViewScrollPosition::Middle, true);
                                         }));

  // The ids are copied now, so people added or removed while the comment is on its way do not
  // change whom it mentions.
  std::vector<std::string> ids;
  for (const auto& person : commentAtPersons_)
    if (person && person->qvId()) ids.push_back(*person->qvId());
  auto sending = makeCommentSending(post, local, text, audioPath, std::move(ids));
  // Words whose last send could not be settled are asked about before they go again.
  const std::string postId = post->qvId().value_or("");
  // Only a text with exactly the same words on the same post matches. A voice comment keeps its
  // unsettled state in failedVoiceComments_ and is sent again from its own row.
  auto unsettled = std::find_if(unsettledComments_.begin(), unsettledComments_.end(), [&](const UnsettledComment& u) {
    return text && !audioPath && u.postId == postId && u.text == *text;
  });
  // The time of the first send is carried over. Words sent at 12:00 and typed again at 12:05 may
  // have been stored at 12:00; searched for from 12:05 on, that comment could look too old and the
  // words would be stored twice. The entry is erased here, and commentSendingEnded adds it again
  // with the same time if the outcome stays unknown.
  if (unsettled != unsettledComments_.end()) {
    sending->sentAt = unsettled->sentAt;
    unsettledComments_.erase(unsettled);
    askWhetherCommentLanded(sending, nullptr);
  } else {
    sendComment(sending);
  }
}

// Collects what one sending needs so that it can finish without the screen, which it refers to
// weakly. The text must be set when there is no audio path, since it is read without a test. Each
// call also adds an entry to sendingComments_, and that entry has to be removed by commentDidEnd
// or voiceCommentFailed.
std::shared_ptr<QVFeedDetailViewController::CommentSending> QVFeedDetailViewController::makeCommentSending(
    const std::shared_ptr<QVPostItem>& post, const std::shared_ptr<QVCommentItem>& local,
    const std::optional<std::string>& text, const std::optional<std::string>& audioPath,
    std::vector<std::string> atPersonIds) {
  auto model = std::make_shared<WSQVPostCommentRequestModel>();
  model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(local)));
  model->setPostId(post->qvId());
  // Its failure is shown once the outcome is known (below), not as it comes.
  model->setDisplayErrorInfo(false);
  if (!atPersonIds.empty()) model->setAtPersonIds(atPersonIds);
  if (audioPath) {
    model->setAudioPath(*audioPath);
  } else {
    model->setComment(*text);
  }
  auto sending = std::make_shared<CommentSending>();
  sending->screen = selfRef();
  sending->post = post;
  sending->local = local;
  sending->model = model;
  // A recording wins over a text. An absent text is how the later steps know they deal with a
  // voice comment.
  sending->text = audioPath ? std::nullopt : text;
  sending->audioPath = audioPath;
  sending->atPersonIds = std::move(atPersonIds);
  sending->sentAt = fnd::now();
  // The entry goes in before any request exists, so growingTextViewShouldReturn already sees the
  // words as on their way. trackCommentRequest fills in the request.
  sendingComments_.push_back({local, nullptr});
  return sending;
}

// Sends the comment and sorts the answer into stored, refused or unknown. The callback holds the
// sending and the model but not the screen, so the outcome is dealt with even after the screen has
// gone.
void QVFeedDetailViewController::sendComment(const std::shared_ptr<CommentSending>& sending) {
  // The request runs to its end even when the screen goes; the shared post
  // counts the comment then. A voice take's file goes when the outcome is known.
  auto model = sending->model;
  auto request =
      QVFeedActionRequest::sendWithError(model, [sending, model](bool succeeded, const fnd::ErrorRef& error) {
        // Success without a comment in the answer hands over the local one, because
        // commentSendingEnded reads a null stored comment as not stored.
        if (succeeded) {
          commentSendingEnded(sending, model->commentItem() ? model->commentItem() : sending->local, nullptr, false);
        } else if (!error || (model->metaItem() && model->metaItem()->isErrorCode())) {
          // Cancelled, or refused by the service: not stored.
          commentSendingEnded(sending, nullptr, error, false);
        } else {
          // No answer (a time-out, a lost connection) or one that cannot be read:
          // the service may hold the comment all the same.
          askWhetherCommentLanded(sending, error);
        }
      });
  // Comes after the send because the request object exists only then. If the answer has already
  // come, trackCommentRequest leaves the entry alone.
  trackCommentRequest(sending, request);
}

// Loads the post's comments and looks for the one in question. With a failure given, a send has
// just gone unanswered, and not finding the comment means that failure is reported. With a null
// failure nothing has been sent this time, and not finding it means it may be sent now.
void QVFeedDetailViewController::askWhetherCommentLanded(const std::shared_ptr<CommentSending>& sending,
                                                         const fnd::ErrorRef& failure) {
  // A model of its own keeps this query away from the screen's list and its paging, and lets it
  // run when the screen is gone.
  auto check = std::make_shared<WSQVCommentsRequestModel>();
  check->setPostId(sending->post->qvId());
  check->setDisplayErrorInfo(false);
  auto request =
      QVFeedActionRequest::sendWithError(check, [sending, check, failure](bool answered, const fnd::ErrorRef& error) {
        if (!answered && !error) {
          commentSendingEnded(sending, nullptr, nullptr, false);  // cancelled: the local row was deleted
          return;
        }
        auto found = answered ? storedCommentAmong(check->commentItems(), *sending) : nullptr;
        if (found) {
          commentSendingEnded(sending, found, nullptr, false);
        } else if (answered && failure) {
          // The service answered and the comment is not in the list, so the error of the send is
          // the true outcome and can be shown.
          commentSendingEnded(sending, nullptr, failure, false);
        } else if (answered) {
          // Asked before sending the same words again: not there, so they go now.
          if (auto screen = sending->screen.lock()) {
            // This send can end unanswered too; it then comes back here with a failure, so the
            // same words are not sent round and round.
            screen->sendComment(sending);
          } else {
            // Without a screen the words are not sent. The sending just ends, and a recording's
            // file is removed.
            commentSendingEnded(sending, nullptr, nullptr, true);
          }
        } else {
          // The service cannot say: not shown as stored, and asked again before
          // the same words are sent again.
          commentSendingEnded(sending, nullptr, failure ? failure : error, true);
        }
      });
  trackCommentRequest(sending, request);
}

// Picks the comment that is most likely the one sent: written by the signed-in person, dated no
// earlier than the send less kCommentClockSlack, and with the same words. A voice comment has no
// words to compare, so type 1 stands in for them. Without a signed-in user, or without a date on
// the comment, nothing matches.
std::shared_ptr<QVCommentItem> QVFeedDetailViewController::storedCommentAmong(
    const std::vector<std::shared_ptr<QVCommentItem>>& comments, const CommentSending& sending) {
  const auto me = WSQVAccountItem::getInstance()->uid();
  if (!me) return nullptr;
  for (const auto& comment : comments) {
    if (!comment || !comment->author() || comment->author()->qvId() != me) continue;
    // The comment's date and sentAt need not come from the same clock, so a date slightly before
    // the send still counts. With sentAt at 1000 and a slack of s, dates from 1000 - s on are
    // accepted.
    if (!comment->commentDate() || *comment->commentDate() < sending.sentAt - kCommentClockSlack) continue;
    if (sending.text ? comment->comment() != sending.text : comment->type() != 1) continue;
    return comment;
  }
  return nullptr;
}

// Notes the running request in the screen's entry so that deleting the row can cancel it. The
// later query or send of the same sending replaces the earlier request. A finished request is not
// kept, as there is nothing left to cancel.
void QVFeedDetailViewController::trackCommentRequest(const std::shared_ptr<CommentSending>& sending,
                                                     const std::shared_ptr<QVFeedActionRequest>& request) {
  auto screen = sending->screen.lock();
  if (!screen || request->finished()) return;
  for (auto& entry : screen->sendingComments_)
    if (entry.local == sending->local) entry.request = request;
}

// Each sending ends here. A stored comment means success; a failure is one to show; unsettled
// means nobody knows; none of the three means it was cancelled. File, count and alert are handled
// before the test for the screen, because they are due even when the screen has gone.
void QVFeedDetailViewController::commentSendingEnded(const std::shared_ptr<CommentSending>& sending,
                                                     const std::shared_ptr<QVCommentItem>& stored,
                                                     const fnd::ErrorRef& failure, bool unsettled) {
  auto screen = sending->screen.lock();
  // A voice not stored stays with its screen to be sent again (as typed words
  // stay in the field); stored, cancelled or without a screen, its file goes.
  const bool keepVoice = sending->audioPath && !stored && (failure || unsettled) && screen;
  if (sending->audioPath && !keepVoice) fnd::FileManager::removeItem(*sending->audioPath);
  // The post object is shared, so its count goes up here with or without a screen. The local row
  // was never counted, which is why a failed or cancelled comment needs no correction.
  if (stored) sending->post->setCommentsCount(sending->post->commentsCount() + 1);
  // A failure is told once it is known the comment was not stored.
  if (failure) {
    // The model was told not to display its errors, so this is where the person hears of the
    // failure. An unsettled outcome with an error shows it too.
    WSErrorMessageCenter::getInstance()->showAlertMessageWithErrorWithRequestName(failure, sending->model->modelName());
  }
  if (!screen) return;
  // Remembers the words with the time of their first send. When the same words are entered again
  // for this post, postCommentWithTextOrAudioPath asks the service before it sends them.
  if (unsettled && sending->text) {
    screen->unsettledComments_.push_back({sending->post->qvId().value_or(""), *sending->text, sending->sentAt});
  }
  // A kept voice goes to its own handler because commentDidEnd would remove the row that offers
  // sending it again.
  if (keepVoice) {
    screen->voiceCommentFailed(*sending, unsettled);
    return;
  }
  screen->commentDidEnd(sending->local, stored, sending->text);
}

// Turns the spinner row into a failed one that can be sent again. The recording, the mentioned ids
// and the first send's time move from the sending to failedVoiceComments_, which is responsible
// for the file from then on.
void QVFeedDetailViewController::voiceCommentFailed(const CommentSending& sending, bool unsettled) {
  std::erase_if(sendingComments_, [&](const SendingComment& c) { return c.local == sending.local; });
  const long at = isViewLoaded() ? rowOfComment(sending.local) : -1;
  auto row = at >= 0 ? std::dynamic_pointer_cast<QVCommentCellItem>(rows().cellItemForRow(static_cast<uint64_t>(at)))
                     : nullptr;
  if (!row) {
    // Its row was deleted meanwhile: nothing to send again.
    fnd::FileManager::removeItem(*sending.audioPath);
    return;
  }
  row->setShowSipnner(false);
  row->setSendFailed(true);
  failedVoiceComments_.push_back({sending.local, row, sending.post->qvId().value_or(""), *sending.audioPath,
                                  sending.atPersonIds, unsettled, sending.sentAt});
  tableView()->reloadData();
}

// Sends a failed voice again from its own row, with the same local comment, so that the row is
// found when the outcome comes. The entry is looked up by row, and its post must be the one shown,
// since the new sending takes postItem_ as its target.
void QVFeedDetailViewController::commentCellResendButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  auto failed = std::find_if(failedVoiceComments_.begin(), failedVoiceComments_.end(),
                             [&](const FailedVoiceComment& f) { return row && f.row == row; });
  if (failed == failedVoiceComments_.end() || !postItem_ || postItem_->qvId().value_or("") != failed->postId) return;
  // Copied, not referenced: the erase on the next line destroys the element, and its path, ids and
  // time are needed further down.
  const FailedVoiceComment voice = *failed;
  failedVoiceComments_.erase(failed);
  row->setSendFailed(false);
  row->setShowSipnner(true);
  tableView()->reloadData();
  auto sending = makeCommentSending(postItem_, voice.local, std::nullopt, voice.audioPath, voice.atPersonIds);
  if (voice.unsettled) {
    // Nobody could tell whether the last send landed: the service is asked first.
    sending->sentAt = voice.sentAt;
    askWhetherCommentLanded(sending, nullptr);
  } else {
    sendComment(sending);
  }
}

// Brings the screen in line with an outcome. The entry leaves sendingComments_ even when the view
// is not loaded, or the same words would go on counting as being sent. A null stored comment means
// the row has to go.
void QVFeedDetailViewController::commentDidEnd(const std::shared_ptr<QVCommentItem>& local,
                                               const std::shared_ptr<QVCommentItem>& stored,
                                               const std::optional<std::string>& text) {
  std::erase_if(sendingComments_, [&local](const SendingComment& c) { return c.local == local; });
  if (!isViewLoaded()) return;
  // Looked up before the row is given the stored comment; afterwards the local one would no longer
  // be found. The result is -1 when the row was deleted or the list was rebuilt meanwhile.
  const long at = rowOfComment(local);
  auto rows = this->rows();
  if (stored) {
    // Stored: the words leave the field (unless the person has changed them since).
    auto field = toolbar() ? toolbar()->textView() : nullptr;
    // For a voice comment the text is absent, so words typed while it was being sent stay in the
    // field.
    if (field && text && field->text() == *text) field->setText("");
    if (at >= 0) {
      auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(static_cast<uint64_t>(at)));
      if (stored != local) row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(stored)));
      row->setShowSipnner(false);
    }
    // The post's row shows data of the post, whose count has just gone up, so it is refreshed. The
    // new list comes later from the network; the reload below shows the stored comment until then.
    feedDetailCellItem()->reloadRawObject();
    reloadCommentsFromNetwork();
    tableView()->reloadData();
    resetAtPersons();
    delayLoadImagesForOnscreenRows();
    return;
  }
  // A failed comment leaves no trace; a post without comments shows the empty row again.
  if (at < 0) return;
  auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(static_cast<uint64_t>(at)));
  row->setShowSipnner(false);
  // The empty row is added at the end before the failed row is taken out, which leaves the index
  // valid. Post and local, with the local row at 1, become post, local and empty, then post and
  // empty.
  if (postItem_ && postItem_->commentsCount() == 0)
    rows.addCellItem(FWTableEmptyCellItem::itemWithEmptyCommentCellItem());
  rows.removeCellItemAtIndex(static_cast<uint64_t>(at));
  tableView()->delayReloadData();
}

// ---- Mention targets ------------------------------------------------------------------------------------

void QVFeedDetailViewController::commentCellReplyButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  auto cell = info["FWTableCell"].objectAs<QVCommentCell>();
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  if (!row || !cell || !path) return;
  // True when the right edges of content and cell are less than half a point apart. In a cell 320
  // wide an edge at 320 gives true and one at 200 gives false.
  const bool open = std::abs(cell->containerView()->frame().maxX() - cell->bounds().width()) < 0.5;
  if (open) {
    openSwipeCellSwipeCellItemIndexPath(cell, row, path->indexPath());
    if (!row->complainable()) return;
    // Read at the time of the tap, so that the switch goes the way the person meant even if the
    // mark changes during the delay. The row is held weakly because the list may drop it
    // meanwhile.
    const bool at = row->at();
    std::weak_ptr<QVCommentCellItem> weakRow = row;
    fnd::RunLoop::main().performAfterDelay(this, 0.1, fnd::guard(this, [weakRow, at](QVFeedDetailViewController& self) {
                                             if (auto r = weakRow.lock()) self.replyDidSelectedWithCellItem(r, at);
                                           }));
    return;
  }
  if (row->complainable()) replyDidSelectedWithCellItem(row, row->at());
}

// Switches the comment's author on or off as a reply target; the flag is the state before the tap.
// Switching off works by person and clears the mark on each row of that author. Switching on adds
// the person once and marks the tapped row.
void QVFeedDetailViewController::replyDidSelectedWithCellItem(const std::shared_ptr<QVCommentCellItem>& item, bool at) {
  auto comment = item ? item->commentItem() : nullptr;
  auto author = comment ? comment->author() : nullptr;
  if (!author) return;
  auto rows = this->rows();
  if (at) {
    std::erase_if(commentAtPersons_, [&](const auto& p) { return p && p->qvId() == author->qvId(); });
    updateAtPersonsView();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i));
      auto other = row && row->commentItem() ? row->commentItem()->author() : nullptr;
      if (other && other->qvId() == author->qvId()) row->setAt(false);
    }
  } else {
    const bool known = std::any_of(commentAtPersons_.begin(), commentAtPersons_.end(),
                                   [&](const auto& p) { return p && p->qvId() == author->qvId(); });
    if (!known) commentAtPersons_.push_back(author);
    updateAtPersonsView();
    item->setAt(true);
  }
  tableView()->reloadData();
}

// Can be called before the view is loaded: the person is then only remembered, and the bar is left
// alone.
void QVFeedDetailViewController::addCommentAtPerson(const std::shared_ptr<QVPersonItem>& person) {
  if (!person) return;
  const bool known = std::any_of(commentAtPersons_.begin(), commentAtPersons_.end(),
                                 [&](const auto& p) { return p && p->qvId() == person->qvId(); });
  if (!known) commentAtPersons_.push_back(person);
  if (isViewLoaded()) updateAtPersonsView();
}

// Writes the bar's text from commentAtPersons_, the latest person first: A added before B reads
// "回复 B, A". No people means no text. Entries are read without a null test, so whoever adds to the
// list must keep nulls out.
void QVFeedDetailViewController::updateAtPersonsView() {
  if (commentAtPersons_.empty()) {
    showMentionBarText(std::nullopt);
    return;
  }
  std::string names;
  for (auto it = commentAtPersons_.rbegin(); it != commentAtPersons_.rend(); ++it) {
    if (!names.empty()) names += ", ";
    names += (*it)->name().value_or("");
  }
  showMentionBarText("回复 " + names);
}

// Forgets the reply targets and clears the marks and the bar together. It runs after a comment is
// stored, so that the next one does not mention the same people, and when the bar is closed.
void QVFeedDetailViewController::resetAtPersons() {
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
    if (auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i))) row->setAt(false);
  commentAtPersons_.clear();
  tableView()->reloadData();
  showMentionBarText(std::nullopt);
}

void QVFeedDetailViewController::atCloseButtonPressed(const fnd::ObjectRef&) { resetAtPersons(); }

// ---- Mentions in a comment -----------------------------------------------------------------------------------

namespace {

// The picker's answers reach the post screen while it lives.
class CommentMentionAnswer : public QVAtPersonsRootViewControllerDelegate {
 public:
  explicit CommentMentionAnswer(std::weak_ptr<QVFeedDetailViewController> screen) : screen_(std::move(screen)) {}
  void atPersonsRootViewControllerDidSelectPersonItems(
      QVAtPersonsRootViewController*, const std::vector<std::shared_ptr<QVPersonTickItem>>& persons) override {
    if (auto s = screen_.lock()) s->mentionPickerDidPickPersons(persons);
  }
  // Cancelling leaves the typed "@" in the field and the reply targets as they were.
  void atPersonsRootViewControllerDidCancel(QVAtPersonsRootViewController*) override {}

 private:
  // Weak because the screen owns this object through mentionPickerAnswer_; a strong reference back
  // would keep both alive for good.
  std::weak_ptr<QVFeedDetailViewController> screen_;
};

}  // namespace

// Lets the base class refuse the change first. Only a lone "@" opens the picker, so pasting "@abc"
// does not.
bool QVFeedDetailViewController::growingTextViewShouldChangeTextInRangeReplacementText(ui::GrowingTextView& view,
                                                                                       ui::TextRange range,
                                                                                       const std::string& text) {
  if (!QVComposeViewController::growingTextViewShouldChangeTextInRangeReplacementText(view, range, text)) return false;
  if (text != "@") return true;
  // Kept for mentionPickerDidPickPersons, which puts the names in this place. It is compared there
  // with UTF-16 lengths, not with byte offsets.
  mentionSymbolLocation_ = range.location;
  // The picker opens once the "@" is in the field.
  fnd::dispatchMain(fnd::guard(this, [](QVFeedDetailViewController& self) { self.openMentionPicker(); }));
  return true;
}

// Opens the picker on the navigation controller; without one, nothing opens. The answer object is
// made once and used again for later pickers.
void QVFeedDetailViewController::openMentionPicker() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The people the comment already answers are ticked.
  auto set = std::make_shared<QVTickedPersonsItem>();
  for (const auto& person : commentAtPersons_)
    if (person && person->qvId()) set->tickAndAddItem(QVPersonTickItem::initWithPersonItem(*person));
  if (!mentionPickerAnswer_)
    mentionPickerAnswer_ = std::make_shared<CommentMentionAnswer>(
        std::static_pointer_cast<QVFeedDetailViewController>(shared_from_this()));
  auto picker = std::make_shared<QVAtPersonsRootViewController>();
  picker->initWithTickedPersonsItemDelegate(set, mentionPickerAnswer_);
  picker->setIsPush(true);
  toolbar()->textView()->resignFirstResponder();
  navigation->pushViewController(picker, true);
}

// Makes the picked people the new reply targets and writes the names of the added ones into the
// field. The result replaces commentAtPersons_ as a whole, so a person who was unticked in the
// picker is no longer mentioned.
void QVFeedDetailViewController::mentionPickerDidPickPersons(
    const std::vector<std::shared_ptr<QVPersonTickItem>>& persons) {
  auto factory = QVPersonItemFactory::getInstance();
  std::vector<std::shared_ptr<QVPersonItem>> picked;
  std::string written;
  for (const auto& tick : persons) {
    // Only the network's own people can be answered.
    if (!tick || tick->type() != 1 || !tick->qvId()) continue;
    auto person = factory->personItemWithPersonId(tick->qvId());
    // The factory may hold this person without a name, and the bar would then show a blank. The
    // picker's name is passed on in that case.
    if (person && !person->name() && tick->personName()) {
      fnd::Dictionary info;
      info.set("id", fnd::Value(*tick->qvId()));
      info.set("name", fnd::Value(*tick->personName()));
      person = factory->personItemWithInfo(fnd::Value(std::move(info)));
    }
    if (!person) continue;
    // Compared with the targets from before the picker opened, so the list may only be replaced
    // after this loop. Someone already answered stays a target without having the name written
    // again.
    const bool known = std::any_of(commentAtPersons_.begin(), commentAtPersons_.end(),
                                   [&](const auto& p) { return p && p->qvId() == person->qvId(); });
    if (!known) written += "@" + tick->nickname().value_or(tick->personName().value_or("")) + " ";
    picked.push_back(person);
  }
  commentAtPersons_ = picked;
  // The "@" that opened the picker gives way to the names of the people added.
  auto field = toolbar()->textView();
  std::string text = field->text();
  // With "hi @" the place is 3, and adding B gives "hi @B ". When nobody new was picked the "@"
  // just disappears. If no place was noted, or the text changed and no "@" stands there any more,
  // the names go at the end.
  const size_t at = mentionSymbolLocation_.value_or(fnd::utf16Length(text));
  if (at < fnd::utf16Length(text) && fnd::utf16Substring(text, at, 1) == "@") {
    field->setText(ui::replacingRange(text, {at, 1}, written));
  } else {
    field->setText(text + written);
  }
  // Cleared so that a later answer does not use an old position.
  mentionSymbolLocation_.reset();
  auto rows = this->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVCommentCellItem>(rows.cellItemForRow(i));
    auto author = row && row->commentItem() ? row->commentItem()->author() : nullptr;
    if (!author) continue;
    // Sets the mark both ways: rows of people no longer picked lose it.
    row->setAt(std::any_of(picked.begin(), picked.end(), [&](const auto& p) { return p->qvId() == author->qvId(); }));
  }
  updateAtPersonsView();
  tableView()->reloadData();
}

// ---- Comment row actions ------------------------------------------------------------------------------------

void QVFeedDetailViewController::commentCellAudioPlayButtonPressed(const fnd::Value& info) {
  if (auto row = commentRowOfInfo(info))
    QVTFeedPlayer::getInstance()->playButtonPressedWithObject(row->playingObject());
}

// The pressed tag's name comes in the event's user info. A missing or empty name, or a screen
// without a navigation controller, opens nothing.
void QVFeedDetailViewController::qvPostFeedDetailCellTagButtonPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& name = info["FWTableUserInfo"];
  auto nav = navigationController();
  if (!name.isString() || name.string().empty() || !nav) return;
  auto tag = QVTagItemFactory::getInstance()->tagItemWithTag(name.string());
  nav->pushViewController(QVNewTagFeatureViewController::initWithTagItemPostItem(tag, postItem_), true);
}

void QVFeedDetailViewController::qvPostFeedDetailCellLikersPressed(const fnd::Value&) {
  if (!postItem_ || !navigationController()) return;
  auto likers = std::make_shared<QVPostFavorsViewController>();
  likers->setPostItem(postItem_);
  navigationController()->pushViewController(likers, true);
}

void QVFeedDetailViewController::commentCellAvatarPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  auto comment = row ? row->commentItem() : nullptr;
  if (comment) pushProfileOfPerson(comment->author());
}

// Offers the reasons for reporting a comment. Someone not signed in is sent to the login instead
// and has to press again afterwards, as the report is not taken up by itself.
void QVFeedDetailViewController::commentCellComplaintButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  if (!row) return;
  if (!WSQVAccountItem::getInstance()->isLoggedIn()) {
    std::shared_ptr<ui::ViewController> presenter = navigationController();
    if (!presenter) presenter = selfRef();
    QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter);
    return;
  }
  const fnd::Value target(std::static_pointer_cast<fnd::Object>(row));
  std::vector<std::shared_ptr<QVRXTActionSheetItem>> items;
  // The position decides the type that is sent: the first reason goes as "1", the fourth as "4".
  // Changing the order changes what is reported.
  const char* reasons[] = {"广告垃圾或色情淫秽信息", "骚扰或人身攻击", "疑似侵权内容", "激进时政、敏感内容"};
  for (int i = 0; i < 4; ++i)
    items.push_back(std::make_shared<QVRXTActionSheetItem>(
        reasons[i], "reportCommentWithInfo:",
        fnd::Value(fnd::Dictionary{{"item", target}, {"type", fnd::Value(std::to_string(i + 1))}})));
  items.push_back(QVRXTActionSheetItem::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", items);
  sheet->setFwDelegate(selfRef());
  sheet->showInView(*view());
}

// Gets the dictionary built by commentCellComplaintButtonPressed, so the keys "item" and "type"
// have to agree in both, and the type has to be a string.
void QVFeedDetailViewController::reportCommentWithInfo(const fnd::Value& info) {
  auto row = info["item"].objectAs<QVCommentCellItem>();
  auto comment = row ? row->commentItem() : nullptr;
  const fnd::Value& type = info["type"];
  if (!comment || !type.isString()) return;
  auto model = std::make_shared<WSQVReportCommentRequestModel>();
  model->setCommendId(comment->qvId());
  model->setType(type.string());
  std::function<void()> closeMenu =
      fnd::guard(this, [](QVFeedDetailViewController& screen) { screen.closeLastSwipeMenuAnimated(true); });
  QVFeedActionRequest::send(model, [closeMenu](bool succeeded) {
    if (!succeeded) return;
    UIAlertViewRUXI::postAlertWithMessage("举报成功！会尽快处理");
    closeMenu();
  });
}

// Only asks for confirmation. The row itself is the action's value, not a dictionary as with
// reports, and deleteCommentWithInfo reads it that way.
void QVFeedDetailViewController::commentCellDeleteButtonPressed(const fnd::Value& info) {
  auto row = commentRowOfInfo(info);
  if (!row) return;
  auto item = std::make_shared<QVRXTActionSheetItem>(
      "删除评论", "deleteCommentWithInfo:", fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
  item->setDestructive(true);
  auto sheet = QVRXTActionSheet::create("", {item, QVRXTActionSheetItem::cancelActionSheetItem()});
  sheet->setFwDelegate(selfRef());
  sheet->showInView(*view());
}

// Handles three cases: a failed voice and a comment on its way exist only here and go at once,
// while a stored comment goes from the list only after the service has confirmed.
void QVFeedDetailViewController::deleteCommentWithInfo(const fnd::Value& info) {
  auto row = info.objectAs<QVCommentCellItem>();
  auto comment = row ? row->commentItem() : nullptr;
  auto post = postItem_;
  if (!comment || !post) return;
  const long at = rowOfComment(comment);
  if (comment->fake()) {
    // A voice kept after a failed send goes with its row.
    for (auto failed = failedVoiceComments_.begin(); failed != failedVoiceComments_.end(); ++failed) {
      if (failed->local != comment) continue;
      fnd::FileManager::removeItem(failed->audioPath);
      failedVoiceComments_.erase(failed);
      break;
    }
    // Still on its way: the upload stops, and the count never counted it.
    auto sending = std::find_if(sendingComments_.begin(), sendingComments_.end(),
                                [&](const SendingComment& c) { return c.local == comment; });
    // The row goes before the request is cancelled. Cancelling ends in commentDidEnd, which then
    // finds no row and has nothing more to remove.
    if (at >= 0) tableView()->deleteCellAtIndexPath(ui::IndexPath::forRow(at, 0), ui::TableViewRowAnimation::Fade);
    if (sending != sendingComments_.end() && sending->request) {
      // Held in its own pointer because ending the request can erase the entry that sending points
      // to while cancel is still running.
      auto request = sending->request;
      request->cancel();
    }
    return;
  }
  auto model = std::make_shared<WSQVDeleteCommentRequestModel>();
  model->setCommentId(comment->qvId());
  QVTFeedPlayer::getInstance()->objectDidDelete(row->playingObject());
  // Runs when the answer comes, by which time rows may have moved, so the row is looked up again.
  // The post is captured because the screen may show another by then; the empty-comments row is
  // added only when it is still the same one.
  std::function<void()> removeRow = fnd::guard(this, [post, comment](QVFeedDetailViewController& screen) {
    if (!screen.isViewLoaded()) return;
    const long row = screen.rowOfComment(comment);
    auto table = screen.tableView();
    if (row >= 0) table->deleteCellAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewRowAnimation::Fade);
    if (post->commentsCount() == 0 && post == screen.postItem()) {
      auto rows = screen.rows();
      // The closing row gives way to the empty-comments row.
      if (!std::dynamic_pointer_cast<QVCommentCellItem>(rows.lastCellItem()) &&
          rows.lastCellItem() != screen.feedDetailCellItem())
        rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
      table->appendCellItem(FWTableEmptyCellItem::itemWithEmptyCommentCellItem(), ui::TableViewRowAnimation::Fade);
    }
    table->reloadData();
  });
  QVFeedActionRequest::send(model, [post, removeRow](bool succeeded) {
    if (!succeeded) return;
    // Lowered before removeRow, which tests for 0 to decide on the empty-comments row: a count of
    // 1 becomes 0 and post and spacer become post and empty. A count already at 0 stays there.
    post->setCommentsCount(std::max<int64_t>(0, post->commentsCount() - 1));
    removeRow();
  });
}
