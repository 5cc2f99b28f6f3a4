/*
 * Runs the profile page that lists a person's posts, with an optional pinned post on top and a
 * playlist for continuous play. Two request models can feed the list, one with likes and one
 * without, and the current one is whatever requestModel() returns. A separate check asks for the
 * pinned post; whether it succeeds or fails, the list is then rebuilt from the stored page.
 * Replies refill the playlist first and then go to the base, while the hooks place the play-all,
 * pinned and closing rows. Menu actions work through menuCard_, which is kept until the pin or
 * unpin reply arrives.
 */
#include "Class/Controllers/Profile/QVProfilePostFeedsViewController.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Profile/QVContinuousPlayOperationCell.h"
#include "Class/Controllers/Profile/QVContinuousPlayOperationCellItem.h"
#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

constexpr const char* kProfilePostFavorNotification = "kN_Post_Favor";
constexpr const char* kProfilePostUnFavorNotification = "kN_Post_UnFavor";
constexpr const char* kProfilePostDeleteNotification = "kN_Post_Delete";

// Maps selector names to methods of this class, so that cells and action sheets can call them by
// string. The once flag makes repeated construction of the screen register them a single time.
void registerProfilePostSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Wraps a member function as a generic handler. It passes the first argument, or an empty
    // Value when there is none, and ignores a receiver that is not this class.
    auto route = [](void (QVProfilePostFeedsViewController::*method)(const fnd::Value&)) {
      return [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* page = dynamic_cast<QVProfilePostFeedsViewController*>(&receiver))
          (page->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      };
    };
    const std::string cls(QVProfilePostFeedsViewController::staticClassName());
    using P = QVProfilePostFeedsViewController;
    NSObjectTools::registerSelector(cls, QVContinuousPlayOperationCell::kGoonPlayingSelector,
                                    route(&P::continuousPlayCellGoonPlayingButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVContinuousPlayOperationCell::kRightButtonSelector,
                                    route(&P::continuousPlayCellRightButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, "filterShowAll:", route(&P::filterShowAll));
    NSObjectTools::registerSelector(cls, "filterShowPostOnly:", route(&P::filterShowPostOnly));
    NSObjectTools::registerSelector(cls, "profileOperationCellChangeOrderButtonPressedWithInfo:",
                                    route(&P::profileOperationCellChangeOrderButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, "orderPostsAscending:", route(&P::orderPostsAscending));
    NSObjectTools::registerSelector(cls, "orderPostsDescending:", route(&P::orderPostsDescending));
  });
}

// Gives an empty string when the item, its post or the id is missing. The playlist methods and the
// pinned-post filter treat that as no id, so two posts without ids are not taken for the same one
// there.
std::string profilePostIdOf(const std::shared_ptr<QVPostFeedItem>& item) {
  return item && item->postItem() ? item->postItem()->qvId().value_or("") : "";
}

}  // namespace

QVProfilePostFeedsViewController::QVProfilePostFeedsViewController() {
  registerProfilePostSelectors();
  setPostFeedCellStyle(4);
}

// showHUDText schedules a delayed call under this object as key; cancelling it here leaves nothing
// pending for a destroyed screen.
QVProfilePostFeedsViewController::~QVProfilePostFeedsViewController() { fnd::RunLoop::main().cancelPerforms(this); }

// Made once and reused. The reply and row code recognises the page's own lists by comparing
// pointers with this member, so a replacement has to be stored in the member too.
const std::shared_ptr<WSQVProfilePostAndLikeRequestModel>& QVProfilePostFeedsViewController::postAndLikeRequestModel() {
  if (!postAndLikeRequestModel_) postAndLikeRequestModel_ = std::make_shared<WSQVProfilePostAndLikeRequestModel>();
  return postAndLikeRequestModel_;
}

const std::shared_ptr<WSQVProfilePostFeedsRequestModel>& QVProfilePostFeedsViewController::postRequestModel() {
  if (!postRequestModel_) postRequestModel_ = std::make_shared<WSQVProfilePostFeedsRequestModel>();
  return postRequestModel_;
}

const std::shared_ptr<WSQVProfilePostTopCheckRequestModel>&
QVProfilePostFeedsViewController::topPostCheckRequestModel() {
  if (!topPostCheckRequestModel_) {
    topPostCheckRequestModel_ = std::make_shared<WSQVProfilePostTopCheckRequestModel>();
    // The user id is set just when the model is made, so the person must be known before the first
    // call, which comes from the first viewWillAppear.
    if (personItem()) topPostCheckRequestModel_->setUserId(personItem()->qvId());
  }
  return topPostCheckRequestModel_;
}

const std::shared_ptr<QVContinuousPlayOperationCellItem>&
QVProfilePostFeedsViewController::continuousPlayOperationCellItem() {
  if (!continuousPlayOperationCellItem_)
    continuousPlayOperationCellItem_ = std::make_shared<QVContinuousPlayOperationCellItem>();
  return continuousPlayOperationCellItem_;
}

// ---- The screen ------------------------------------------------------------------------------

void QVProfilePostFeedsViewController::viewDidLoad() {
  QVProfileFeedsViewController::viewDidLoad();
  auto model = postAndLikeRequestModel();
  if (personItem()) {
    model->setUserId(personItem()->qvId());
    model->setOrderPostsIsAscending(personItem()->orderPostsIsAscending());
  }
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
  tableView()->setDragDownRefresh(true);
}

void QVProfilePostFeedsViewController::viewWillAppear(bool animated) {
  // Read before the base call so that the steps on both sides of it act on the same answer.
  const bool first = isFirstDisplay();
  // A post liked, unliked or deleted since the last appearance: page one again.
  if (!first && refreshRequestWhenAppear() && requestModel()) loadRequestModel(requestModel(), false);
  QVProfileFeedsViewController::viewWillAppear(animated);
  // The reply to this check, good or bad, ends in reloadKnowingPinnedPost, which rebuilds the list
  // with whatever pinned card is then known.
  if (first) loadRequestModel(topPostCheckRequestModel(), false);
}

void QVProfilePostFeedsViewController::viewWillDisappear(bool animated) {
  QVProfileFeedsViewController::viewWillDisappear(animated);
  // The HUD is shared by the app, so one left showing would stay over the next screen.
  ui::ProgressHUD::dismiss();
}

void QVProfilePostFeedsViewController::addGlobalNotification() {
  QVProfileFeedsViewController::addGlobalNotification();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  for (const char* name :
       {kProfilePostFavorNotification, kProfilePostUnFavorNotification, kProfilePostDeleteNotification})
    pageObservers_.push_back(nc.observe(name, this, &QVProfilePostFeedsViewController::postsDidChange));
  for (const char* name : {kQVCachedFileDownloadFinish, kQVCachedFileDownloadError})
    pageObservers_.push_back(nc.observe(name, this, &QVProfilePostFeedsViewController::offlineDownloadDidEnd));
}

// Just marks the list as stale. The reload waits for the next viewWillAppear, so the rows do not
// change under a user who is looking at them.
void QVProfilePostFeedsViewController::postsDidChange(const fnd::Notification&) { setRefreshRequestWhenAppear(true); }

void QVProfilePostFeedsViewController::offlineDownloadDidEnd(const fnd::Notification&) {
  // The rows are redrawn, not fetched again, and just while the page is on screen. isViewLoaded
  // comes first so that view() is not asked for on a screen that has not loaded.
  if (isViewLoaded() && view()->window()) tableView()->reloadData();
}

// ---- The list's hooks ------------------------------------------------------------------------

bool QVProfilePostFeedsViewController::viewWillAppearShouldLoadRequestModel(
    const std::shared_ptr<WSQVFeedsRequestModel>& model) {
  // The posts-only model is kept out of the base's load on appearance. This class starts its loads
  // itself: from the filter, from the order switch, and from viewWillAppear when the list is
  // stale.
  if (std::dynamic_pointer_cast<WSQVProfilePostFeedsRequestModel>(model)) return false;
  return QVProfileFeedsViewController::viewWillAppearShouldLoadRequestModel(model);
}

bool QVProfilePostFeedsViewController::dataSourceShouldClearWithRequestModel(
    const std::shared_ptr<WSQVFeedsRequestModel>& model) {
  // Also chooses the card style, 4 for a resource user and 0 otherwise. Loading more leaves it
  // alone, so later pages look like the first one.
  if (model && !model->isLoadingMore()) setPostFeedCellStyle(personItem() && personItem()->resourceUser() ? 4 : 0);
  return QVProfileFeedsViewController::dataSourceShouldClearWithRequestModel(model);
}

// Keeps the pinned post from being listed twice. With post "a" pinned, a card for "a" is refused
// and a card for "b" is added; rows that are not post cards pass, and a pinned card without an id
// filters nothing.
bool QVProfilePostFeedsViewController::cellItemShouldAddWithRequestModelCellItem(
    const std::shared_ptr<WSQVFeedsRequestModel>&, const std::shared_ptr<QVFeedCellItem>& item) {
  auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
  if (!card || !currentTopFeedCellItem_) return true;
  const std::string pinned = profilePostIdOf(currentTopFeedCellItem_->postFeedItem());
  return pinned.empty() || profilePostIdOf(card->postFeedItem()) != pinned;
}

// A pinned card counts as content, so the empty row is not added even when the page itself brings
// no posts.
bool QVProfilePostFeedsViewController::shouldAddEmptyCellItem() {
  return currentTopFeedCellItem_ ? false : QVProfileFeedsViewController::shouldAddEmptyCellItem();
}

void QVProfilePostFeedsViewController::cellItemsWillAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, std::vector<FWTableCellItemRef>& items) {
  QVProfileFeedsViewController::cellItemsWillAddWithRequestModelCellItems(model, items);
  auto rows = this->rows();
  auto& playAll = continuousPlayOperationCellItem();
  // The play-all row goes to index 2, or to the end of a shorter list: with one row present it
  // goes in at 1. The containment test keeps later pages from adding it again.
  if (!rows.containsCellItem(playAll)) rows.insertCellItem(playAll, std::min<uint64_t>(2, rows.cellItemsCount()));
  // webServiceCallerDidGetResults refills the playlist before it passes the reply to the base, so
  // the button follows the new contents.
  playAll->setHidePlayButton(postItemArray_.empty());
  const bool ownList = model == postAndLikeRequestModel_ || model == postRequestModel_;
  if (!currentTopFeedCellItem_) return;
  // The pinned card goes in ahead of the page's own cards. This happens for a first page with
  // items, and for an empty page of either of the page's own lists, where the pinned post may be
  // the one card to show.
  if ((ownList && items.empty()) || (model && !model->isLoadingMore() && !items.empty()))
    insertFirstFeedCellItem(false);
}

void QVProfilePostFeedsViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, const std::vector<FWTableCellItemRef>& items) {
  QVProfileFeedsViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
  if (model && !model->hasMoreData()) addEndCellItem();
}

// Puts the closing row last. Removing it first keeps it single when several pages end the list,
// and leaves it out of the row count below.
void QVProfilePostFeedsViewController::addEndCellItem() {
  trimRows();
  auto rows = this->rows();
  auto& end = profileEndCellItem();
  if (rows.containsCellItem(end)) rows.removeCellItem(end);
  // Counted without the closing row, so its top line shows when at most two rows stand above it.
  end->setShowViewTopLine(rows.cellItemsCount() < 3);
  auto lastCard = std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.lastCellItem());
  // Style 0 cards get a separator before the closing row. When the last row is already a
  // separator, or anything else but a post card, the cast gives null and none is added.
  if (lastCard && lastCard->postFeedCellStyle() == 0)
    rows.addCellItem(QVSeparatorCellItem::itemWithHeight(kSeparatorHeight));
  rows.addCellItem(end);
  adjustContentOffset();
}

// Looks for the first post card of either kind, pinned or not, and gives its table row. With two
// header rows and the play-all row above, the first card is row 3. It is nullopt when the list has
// no post card.
std::optional<uint64_t> QVProfilePostFeedsViewController::firstPostCardRow() const {
  uint64_t row = 0;
  for (const auto& item : rows()) {
    if (std::dynamic_pointer_cast<QVPostFeedCellItem>(item)) return row;
    ++row;
  }
  return std::nullopt;
}

// Puts currentTopFeedCellItem_, which must be set, above the other post cards with a separator
// below it. With afterMenuPin it first takes the card out of its old place, found through
// menuCard_. Rows are removed by index, so each removal has to be reflected in the indexes still
// to be used.
void QVProfilePostFeedsViewController::insertFirstFeedCellItem(bool afterMenuPin) {
  auto rows = this->rows();
  // The menu card's own row (after a menu pin), and the first card's.
  std::optional<uint64_t> menuRow;
  if (afterMenuPin && menuCard_) {
    const uint64_t at = rows.rowIndexForCellItem(menuCard_);
    if (at != FWTableRows::kNotFound) {
      menuRow = at;
    } else if (const std::string pinned = profilePostIdOf(menuCard_->postFeedItem()); !pinned.empty()) {
      // A reload while the pin was on its way made new cards: the post's card
      // of this list leaves its place all the same (the post is listed once).
      uint64_t row = 0;
      for (const auto& item : rows) {
        auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
        // Matches by post id because the reloaded card is a different object. The new top card
        // itself is left out of the search.
        if (card && card != currentTopFeedCellItem_ && profilePostIdOf(card->postFeedItem()) == pinned) {
          menuRow = row;
          break;
        }
        ++row;
      }
    }
  }
  auto first = firstPostCardRow();
  // An earlier pinned card at the top makes room (with its separator).
  if (first) {
    auto old = std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.cellItemForRow(*first));
    // The test is the card's pinned flag, so a former top card whose flag was already cleared
    // stays in the list as an ordinary card.
    if (old && old != currentTopFeedCellItem_ && old->pinned()) {
      rows.removeCellItemAtIndex(*first);
      // Once the card is gone, its separator has moved up to the same index, so that index is
      // removed a second time.
      if (*first < rows.cellItemsCount()) rows.removeCellItemAtIndex(*first);
      // Two rows above the menu card have gone. With the old pinned card at 3 and the menu card at
      // 7, the menu card is now at 5.
      if (menuRow && *menuRow > *first) *menuRow -= 2;
    }
  }
  // The menu card leaves its old place (it comes back at the top).
  if (menuRow) {
    rows.removeCellItemAtIndex(*menuRow);
    // An ordinary card may have no separator after it, so the type is checked before the following
    // row is removed.
    if (*menuRow < rows.cellItemsCount() &&
        std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(*menuRow)))
      rows.removeCellItemAtIndex(*menuRow);
  }
  // A later call while the pinned card is already in the table changes nothing, which keeps it
  // from being inserted twice.
  if (!menuRow && rows.containsCellItem(currentTopFeedCellItem_)) return;
  // Looked up again, because the removals above may have moved or taken away the first card.
  first = firstPostCardRow();
  auto separator = QVSeparatorCellItem::itemWithHeight(kSeparatorHeight);
  if (!first) {
    // Below the play-all row when the list has no card yet.
    const uint64_t at =
        std::min<uint64_t>(rows.rowIndexForCellItem(continuousPlayOperationCellItem()) + 1, rows.cellItemsCount());
    rows.insertCellItem(currentTopFeedCellItem_, at);
    rows.insertCellItem(separator, at + 1);
  } else {
    rows.insertCellItem(currentTopFeedCellItem_, *first);
    rows.insertCellItem(separator, *first + 1);
  }
  // During a page build more rows are still to come, so the table is redrawn here just for a menu
  // pin.
  if (afterMenuPin) tableView()->reloadData();
}

// Removes the first post card and the row after it. It goes by position and not by the pinned
// flag, which the unpin reply has already cleared, so the formerly pinned card must still be the
// first card when this is called.
void QVProfilePostFeedsViewController::deleteFirstFeedCellItem() {
  auto first = firstPostCardRow();
  if (!first) return;
  auto rows = this->rows();
  rows.removeCellItemAtIndex(*first);
  if (*first < rows.cellItemsCount()) rows.removeCellItemAtIndex(*first);
  tableView()->reloadData();
}

// ---- The playlist ----------------------------------------------------------------------------

void QVProfilePostFeedsViewController::insertFeedItem(const std::shared_ptr<QVPostFeedItem>& item) {
  const std::string id = profilePostIdOf(item);
  if (id.empty() || playPostItemIdSet_.count(id)) return;
  playPostItemIdSet_.insert(id);
  postItemArray_.push_back(item);
}

// Moves a post to the front instead of listing it twice: [a, b, c] with c on top becomes [c, a,
// b].
void QVProfilePostFeedsViewController::insertTopFeedItemToPlayArray(const std::shared_ptr<QVPostFeedItem>& item) {
  const std::string id = profilePostIdOf(item);
  if (id.empty()) return;
  std::erase_if(postItemArray_, [&](const auto& entry) { return profilePostIdOf(entry) == id; });
  postItemArray_.insert(postItemArray_.begin(), item);
  playPostItemIdSet_.insert(id);
}

void QVProfilePostFeedsViewController::continuousPlayCellGoonPlayingButtonPressedWithInfo(const fnd::Value&) {
  if (postItemArray_.empty()) {
    UIAlertViewRUXI::postAlertWithMessage("生成播放列表失败！");
    return;
  }
  std::vector<std::shared_ptr<QVPostItem>> playlist;
  // Entries without a post are dropped here, and play starts from the first that is left, which is
  // the pinned post when there is one.
  for (const auto& entry : postItemArray_)
    if (entry && entry->postItem()) playlist.push_back(entry->postItem());
  if (playlist.empty()) return;
  QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(navigationController(), nullptr, 4, 6,
                                                                       playlist.front(), playlist, nullptr, false);
}

void QVProfilePostFeedsViewController::continuousPlayCellRightButtonPressedWithInfo(const fnd::Value&) {
  fnd::Value person(personItem());
  // Each choice carries the name of a selector registered at the top, which the sheet's delegate,
  // this screen, answers. The person travels along as the argument, though the filter methods read
  // personItem() instead.
  auto sheet = QVRXTActionSheet::create(
      "", {std::make_shared<QVRXTActionSheet::Item>("不显示喜欢", "filterShowPostOnly:", person),
           std::make_shared<QVRXTActionSheet::Item>("显示喜欢", "filterShowAll:", person),
           QVRXTActionSheet::Item::cancelActionSheetItem()});
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVProfilePostFeedsViewController::filterShowPostOnly(const fnd::Value&) {
  auto model = postRequestModel();
  if (personItem()) {
    model->setUserId(personItem()->qvId());
    model->setOrderPostsIsAscending(personItem()->orderPostsIsAscending());
  }
  // Made current before the load, because a reply fills the playlist just when its model is
  // requestModel(). A late reply from the list left behind therefore does not touch the playlist.
  setRequestModel(model);
  loadRequestModel(model, false);
}

// The same switch back to the list with likes. The order is copied from the person again, since it
// may have changed while the other list was showing.
void QVProfilePostFeedsViewController::filterShowAll(const fnd::Value&) {
  auto model = postAndLikeRequestModel();
  if (personItem()) {
    model->setUserId(personItem()->qvId());
    model->setOrderPostsIsAscending(personItem()->orderPostsIsAscending());
  }
  setRequestModel(model);
  loadRequestModel(model, false);
}

// ---- The post menu ---------------------------------------------------------------------------

unsigned long QVProfilePostFeedsViewController::moreOperationTypeWithPostFeedItem(
    const std::shared_ptr<QVPostFeedItem>& feedItem) const {
  auto post = feedItem ? feedItem->postItem() : nullptr;
  if (!post) return 0;
  unsigned long bits = 0;
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (!post->mute() && constants && constants->ios_cache_offline()) bits |= kOperationCache;
  auto account = WSQVAccountItem::getInstance();
  const auto uid = account->uid();
  // Needs a uid, so a signed-out user owns nothing and is offered the report entry. Without this
  // test a missing uid would equal a missing author id.
  const bool own = uid && post->author() && post->author()->qvId() == uid;
  if (!own) {
    bits |= kOperationReport;
  } else {
    const bool pinned =
        currentTopFeedCellItem_ && profilePostIdOf(currentTopFeedCellItem_->postFeedItem()) == post->qvId();
    bits |= kOperationGift | kOperationDelete | (pinned ? kOperationUnpin : kOperationPin);
  }
  const auto& tags = account->editorTags();
  // The recommend entry depends on the account having editor tags, not on who wrote the post.
  if (tags.isArray() && tags.arrayPtr() && !tags.arrayPtr()->empty()) bits |= kOperationRecommend;
  return bits;
}

// Carries out the pin, unpin and delete entries for a known card; other types do nothing. Pin and
// unpin send a request and leave the rows alone until the reply. Delete sends nothing from here
// and just clears this class's own records of the post.
void QVProfilePostFeedsViewController::rxShareActivityViewOperationItemPressWithType(
    unsigned long type, const std::shared_ptr<QVPostFeedCellItem>& card) {
  auto post = card && card->postFeedItem() ? card->postFeedItem()->postItem() : nullptr;
  if (!post) return;
  if (type == kOperationPin || type == kOperationUnpin) {
    // The reply does not say which card was meant, so it is remembered here until success or
    // failure clears it.
    menuCard_ = card;
    std::shared_ptr<WSQVBaseRequestModel> model;
    if (type == kOperationPin) {
      auto pin = std::make_shared<WSQVTopPostReqeustModel>();
      pin->setPostId(post->qvId());
      model = pin;
    } else {
      auto unpin = std::make_shared<WSQVUnTopPostRequestModel>();
      unpin->setPostId(post->qvId());
      model = unpin;
    }
    loadRequestModel(model, false);
  } else if (type == kOperationDelete) {
    // After the confirmed deletion: forget the pinned card when it was this
    // post, and drop exactly this post from the playlist (by id).
    const std::string id = post->qvId().value_or("");
    // A pinned card left set would be put back into the list by the next page build, although its
    // post is gone.
    if (currentTopFeedCellItem_ && profilePostIdOf(currentTopFeedCellItem_->postFeedItem()) == id)
      currentTopFeedCellItem_.reset();
    std::erase_if(postItemArray_, [&](const auto& entry) { return profilePostIdOf(entry) == id; });
    playPostItemIdSet_.erase(id);
  }
}

void QVProfilePostFeedsViewController::rxShareActivityViewOperationItemPressWithType(unsigned long type,
                                                                                     const fnd::ObjectRef& originItem) {
  // The base handles the press first. Pin and unpin then continue here, once a signed-in user is
  // certain.
  QVProfileFeedsViewController::rxShareActivityViewOperationItemPressWithType(type, originItem);
  if (type != kOperationPin && type != kOperationUnpin) return;
  // The base sent a signed-out user to the login screen.
  if (!WSQVAccountItem::getInstance()->uid()) return;
  auto card = postFeedCellItem();
  auto post = std::dynamic_pointer_cast<QVPostItem>(originItem);
  // The menu's post must be the one on the remembered card. Otherwise the request would go out for
  // a different post than the one chosen.
  if (!card || !post || !card->postFeedItem() || profilePostIdOf(card->postFeedItem()) != post->qvId()) return;
  rxShareActivityViewOperationItemPressWithType(type, card);
}

void QVProfilePostFeedsViewController::deletePostFeedItem() {
  // Runs before the base deletes, while postFeedCellItem() still names the card, so that the pin
  // and the playlist are already clear of the post.
  if (auto card = postFeedCellItem()) rxShareActivityViewOperationItemPressWithType(kOperationDelete, card);
  QVProfileFeedsViewController::deletePostFeedItem();
}

// ---- The order switch --------------------------------------------------------------------------

void QVProfilePostFeedsViewController::profileOperationCellChangeOrderButtonPressedWithInfo(const fnd::Value&) {
  auto decorator = personItem() ? personItem()->decoratorItemAs<QVPersonDecoratorItem>() : nullptr;
  // Without a person or decorator the order counts as newest first, so the sheet then offers
  // oldest first. Just the opposite of the current order is offered.
  const bool ascending = decorator && decorator->profilePostOrderAscend();
  fnd::Value person(personItem());
  auto sheet = QVRXTActionSheet::create(
      "", {ascending ? std::make_shared<QVRXTActionSheet::Item>("最新的排最前", "orderPostsDescending:", person)
                     : std::make_shared<QVRXTActionSheet::Item>("最旧的排最前", "orderPostsAscending:", person),
           QVRXTActionSheet::Item::cancelActionSheetItem()});
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVProfilePostFeedsViewController::orderPostsAscending(const fnd::Value&) { orderPostsWithAscending(true); }

void QVProfilePostFeedsViewController::orderPostsDescending(const fnd::Value&) { orderPostsWithAscending(false); }

void QVProfilePostFeedsViewController::orderPostsWithAscending(bool ascending) {
  // The old request loses its delegate and is cancelled, so a late page in the former order cannot
  // reach the list. A new model also starts without the old one's paging state.
  if (postRequestModel_) postRequestModel_->clearDelegateAndCancel();
  postRequestModel_ = std::make_shared<WSQVProfilePostFeedsRequestModel>();
  auto model = postRequestModel_;
  if (personItem()) model->setUserId(personItem()->qvId());
  model->setOrderPostsIsAscending(ascending);
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
  loadRequestModel(model, false);
  // The decorator takes the choice at once, for the next sheet. The person's own order flag waits
  // until the reply has arrived.
  if (auto decorator = personItem() ? personItem()->decoratorItemAs<QVPersonDecoratorItem>() : nullptr)
    decorator->setProfilePostOrderAscend(ascending);
  // Stays up until a reply: the success handler dismisses it for the current list, and the failure
  // handler does so for any request.
  ui::ProgressHUD::show();
}

// For replies handled here without passing to the base. Each such branch takes its model out of
// the pool itself, so that the pool does not go on holding it.
void QVProfilePostFeedsViewController::dropFromPool(const std::shared_ptr<WSBaseRequestModel>& model) {
  std::erase_if(requestPool(), [&model](const auto& m) { return m == model; });
}

void QVProfilePostFeedsViewController::showHUDText(const std::string& text) {
  ui::ProgressHUD::show(text);
  auto& loop = fnd::RunLoop::main();
  // Drops the timer of an earlier text. With texts at 0 s and 1 s, the first timer would close the
  // second text at 1.5 s; cancelled, the second stays until 2.5 s unless a list reply dismisses it
  // sooner.
  loop.cancelPerforms(this, "profileHUD");
  loop.performAfterDelay(
      this, 1.5, [] { ui::ProgressHUD::dismiss(); }, "profileHUD");
}

// ---- Requests --------------------------------------------------------------------------------

void QVProfilePostFeedsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  // The null test matters: before the check model is made the member is null too, and a null
  // caller would match it.
  if (caller && caller == topPostCheckRequestModel_) {
    dropFromPool(caller);
    if (auto top = topPostCheckRequestModel_->postFeedItem(); top && top->postItem()) {
      // The pinned card is built by hand, since it does not come from a list page. Style and post
      // are set before the caption and the height are calculated from them.
      auto card = std::make_shared<QVPostFeedCellItem>();
      card->setPinned(true);
      card->setPlayerFromType(playerStatisticsFromType());
      card->setPostFeedCellStyle(postFeedCellStyle());
      card->setRawObject(fnd::Value(top));
      card->calculateCaptionAttributedString();
      card->calculateCellHeight();
      currentTopFeedCellItem_ = card;
      insertTopFeedItemToPlayArray(top);
    }
    // Runs without a pinned post as well, since the list still has to be built after the check.
    reloadKnowingPinnedPost();
    return;
  }
  if (std::dynamic_pointer_cast<WSQVTopPostReqeustModel>(caller)) {
    dropFromPool(caller);
    showHUDText("已置顶");
    if (menuCard_) {
      // Clearing the old flag comes first: if the old top card and the menu card are the same
      // object, the next line sets the flag again.
      if (currentTopFeedCellItem_) currentTopFeedCellItem_->setPinned(false);
      menuCard_->setPinned(true);
      currentTopFeedCellItem_ = menuCard_;
      // Needs both members set: it inserts currentTopFeedCellItem_ and finds the old row through
      // menuCard_, so the reset waits until after it.
      insertFirstFeedCellItem(true);
      if (auto top = menuCard_->postFeedItem()) insertTopFeedItemToPlayArray(top);
    }
    menuCard_.reset();
    // The rows were changed locally for an immediate answer; this load then brings the list from
    // its request.
    if (requestModel()) loadRequestModel(requestModel(), false);
    return;
  }
  if (std::dynamic_pointer_cast<WSQVUnTopPostRequestModel>(caller)) {
    dropFromPool(caller);
    showHUDText("已取消置顶");
    if (currentTopFeedCellItem_) currentTopFeedCellItem_->setPinned(false);
    // Cleared before the reload, so that the filter no longer refuses the post and it can return
    // at its ordinary place.
    currentTopFeedCellItem_.reset();
    menuCard_.reset();
    deleteFirstFeedCellItem();
    if (requestModel()) loadRequestModel(requestModel(), false);
    return;
  }
  auto model = std::dynamic_pointer_cast<WSQVFeedsRequestModel>(caller);
  const bool ownList = model && (model == postAndLikeRequestModel_ || model == postRequestModel_);
  if (model && model == requestModel()) {
    ui::ProgressHUD::dismiss();
    const bool stored = model->httpRequest() && model->httpRequest()->didUseCachedResponse();
    // Remembers the model whose first page came from the network and not from the cache;
    // reloadKnowingPinnedPost uses this to decide whether the stored page is fresh.
    if (!model->isLoadingMore() && !stored) fetchedFirstPage_ = model;
    // A first page starts the playlist anew with the pinned post in front, and later pages append.
    // With p pinned and a page of a, p, b the result is p, a, b, because the id set skips the
    // second p.
    if (ownList && !model->isLoadingMore()) {
      playPostItemIdSet_.clear();
      postItemArray_.clear();
      if (currentTopFeedCellItem_)
        if (auto top = currentTopFeedCellItem_->postFeedItem()) insertFeedItem(top);
    }
    if (ownList)
      for (const auto& entry : model->feedItems())
        if (auto post = std::dynamic_pointer_cast<QVPostFeedItem>(entry)) insertFeedItem(post);
  }
  // The page just fetched, read back from the store: no second fetch.
  const bool keepStored = model && model == requestModel() && std::exchange(storedReplyIsFresh_, false);
  const bool ignored = ignoreAutoUpdateRequestModel();
  if (keepStored) setIgnoreAutoUpdateRequestModel(true);
  QVProfileFeedsViewController::webServiceCallerDidGetResults(caller, results);
  // Restores the value from before the call, so a setting made elsewhere survives this one reply.
  if (keepStored) setIgnoreAutoUpdateRequestModel(ignored);
  // The order is written to the person once the posts-only list has really arrived in it, so a
  // failed switch leaves the person's flag as it was.
  if (model && model == requestModel() && model == postRequestModel_ && personItem())
    personItem()->setOrderPostsIsAscending(postRequestModel_->orderPostsIsAscending());
}

// Builds the list again from the stored page after the pin check. Without a request model there is
// nothing to rebuild, and a load-more under way does not hold it back.
void QVProfilePostFeedsViewController::reloadKnowingPinnedPost() {
  auto model = requestModel();
  if (!model) return;
  // A first page on its way is built knowing the pinned post when it comes.
  if (model->inProgress() && !model->isLoadingMore()) return;
  // Cache-first: a first page this screen fetched is built again from the
  // store as it is; otherwise the stored page, then the network's.
  storedReplyIsFresh_ = model == fetchedFirstPage_;
  // lock() gives null when no shared pointer owns the screen any more, where shared_from_this()
  // would throw.
  auto self = std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock());
  model->setDelegate(self);
  // Added just when absent, so the pool does not hold the same model twice.
  if (std::find(requestPool().begin(), requestPool().end(), model) == requestPool().end())
    requestPool().push_back(model);
  model->loadLocalData();
}

void QVProfilePostFeedsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  // Comes first, because the pin branches below show a text of their own that a later dismiss
  // would close at once.
  ui::ProgressHUD::dismiss();
  if (caller && caller == topPostCheckRequestModel_) {
    dropFromPool(caller);
    // A failed check is no reason to hold back the posts: the list is rebuilt with the pinned card
    // known so far, if there is one.
    reloadKnowingPinnedPost();
    return;
  }
  if (std::dynamic_pointer_cast<WSQVTopPostReqeustModel>(caller)) {
    dropFromPool(caller);
    // Forgetting the card is enough, since rows, flags and playlist change just when a pin or
    // unpin succeeds.
    menuCard_.reset();
    showHUDText("置顶失败");
    return;
  }
  if (std::dynamic_pointer_cast<WSQVUnTopPostRequestModel>(caller)) {
    dropFromPool(caller);
    menuCard_.reset();
    showHUDText("取消置顶失败");
    return;
  }
  QVProfileFeedsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
}
