/*
 * Drives the list of people listening in a channel, from request to table rows to the screens
 * opened by taps. One request model, made on demand, serves the first load, pull-down and
 * load-more; its replies come back to webServiceCallerDidGetResults, which rebuilds or extends the
 * rows and redraws the table. Taps on a whole row arrive through the table's select callback,
 * while taps on parts of a cell arrive through selector routes with an info value naming the row.
 * Both paths end in pushPost or pushProfile, which need a navigation controller.
 */
#include "Class/Controllers/Channels/QVTagOnlineListViewController.h"

#include <cmath>
#include <mutex>

#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Channels/QVTagOnlineListCell.h"
#include "Class/Controllers/Channels/QVTagOnlineListCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// Called from the constructor, but the once flag lets the registration run a single time per
// process, however many lists are made.
void registerOnlineListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using L = QVTagOnlineListViewController;
    const std::string cls(L::staticClassName());
    NSObjectTools::registerRoute<L>(QVTagOnlineListCell::kAvatarPressed, &L::qvTagOnlineListCellAvatarButtonPressed);
    NSObjectTools::registerRoute<L>(QVTagOnlineListCell::kTinyPostPressed,
                                    &L::qvTagOnlineListCellTinyPostButtonPressed);
    NSObjectTools::registerRoute<L>(QVTagOnlineListCell::kPlayStatePressed,
                                    &L::qvTagOnlineListCellPlayStateLbelPressed);
    // Lets the channel be set by selector name. A call without arguments sets a null tag, and a
    // receiver of another class is ignored.
    NSObjectTools::registerSelector(cls, "setTagItem:", [](fnd::Object& receiver, const fnd::Array& args) {
      if (auto* list = dynamic_cast<L*>(&receiver))
        list->setTagItem(args.empty() ? nullptr : args.front().objectAs<QVTagItem>());
      return fnd::Value();
    });
  });
}

// Finds the listener behind a cell action from the row stored under "FWTableCellItem". The result
// is null when that value is missing or is another kind of row, so callers have to check it.
std::shared_ptr<QVTagOnlineItem> entryOf(const fnd::Value& info) {
  auto item = info["FWTableCellItem"].objectAs<QVTagOnlineListCellItem>();
  return item ? item->onlineItem() : nullptr;
}

}  // namespace

QVTagOnlineListViewController::QVTagOnlineListViewController() {
  registerOnlineListSelectors();
  setTitle(kTitle);
  setSupportMusicWave(true);
}

// Stores the channel and, if the request already exists, passes it on. If not,
// tagOnlineListRequestModel() copies tagItem_ when it makes the request, so either order of calls
// works. Nothing is loaded here; the new channel counts from the next load.
void QVTagOnlineListViewController::setTagItem(const std::shared_ptr<QVTagItem>& tag) {
  tagItem_ = tag;
  if (tagOnlineListRequestModel_) {
    tagOnlineListRequestModel_->setTag(tag ? tag->tag() : std::nullopt);
    tagOnlineListRequestModel_->setTagItem(tag);
  }
}

const std::shared_ptr<QVTagOnlineListRequestModel>& QVTagOnlineListViewController::tagOnlineListRequestModel() {
  if (!tagOnlineListRequestModel_) {
    tagOnlineListRequestModel_ = std::make_shared<QVTagOnlineListRequestModel>();
    tagOnlineListRequestModel_->setTag(tagItem_ ? tagItem_->tag() : std::nullopt);
    tagOnlineListRequestModel_->setTagItem(tagItem_);
    // weak_from_this() yields null until a shared_ptr owns the screen, so a first call from the
    // constructor would leave the request without a delegate and its replies would go nowhere.
    tagOnlineListRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return tagOnlineListRequestModel_;
}

void QVTagOnlineListViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(kTitle);
}

void QVTagOnlineListViewController::viewWillAppear(bool animated) {
  // Read before the base call, so that nothing the base does to the flag can hide the first
  // appearance.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first) tagOnlineListRequestModel()->load();
  auto nav = navigationController();
  auto wave = nav ? UINavigationControllerMusicWave::musicWaveView(*nav) : nullptr;
  // Puts the wave view's top 75 points above the bottom of the navigation view: at a height of 568
  // it sits at 493. This is repeated on each appearance because the view belongs to the navigation
  // controller, not to this screen.
  if (wave) UIViewTools::setTop(*wave, nav->view()->bounds().size.height - 75);
}

void QVTagOnlineListViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  tagOnlineListRequestModel()->loadWithIsLoadingMore(false);
}

void QVTagOnlineListViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  tagOnlineListRequestModel()->loadWithIsLoadingMore(true);
}

void QVTagOnlineListViewController::createCellItemsWithRequestAddIntoDataSource(
    const std::shared_ptr<WSQVBaseRequestModel>& request, FWTableRows& rows) {
  auto model = std::dynamic_pointer_cast<QVTagOnlineListRequestModel>(request);
  // A request of another type adds no rows.
  if (!model) return;
  for (const auto& entry : model->tagOnlineItems()) {
    if (!entry) continue;
    auto row = std::make_shared<QVTagOnlineListCellItem>();
    // onlineItem() casts this raw object back to the listener, so a row has to carry it before it
    // can be tapped.
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
    rows.addCellItem(row);
  }
}

void QVTagOnlineListViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // Replies of other requests end here after the base has seen them, and so does a reply that
  // comes before the view is loaded, since the code below needs the table and the view's bounds.
  if (!caller || caller != tagOnlineListRequestModel_ || !isViewLoaded()) return;
  auto& model = *tagOnlineListRequestModel_;
  auto rows = this->rows();
  // A further page keeps the rows already there and has the table trim them first, so new entries
  // follow the old ones; a first page starts from an empty list.
  if (model.isLoadingMore())
    tableView()->trimDataSource(*rows.array());
  else
    rows.clear();
  createCellItemsWithRequestAddIntoDataSource(tagOnlineListRequestModel_, rows);
  // The end of the list depends on the reply. A first page of 20 listeners with more to come gives
  // 20 rows, a load-more row and, from system 7 on, a placeholder: 22 in all. A last page of 3
  // gives 3 rows and two placeholders there, or one on older systems.
  if (model.hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  if (!rows.isEmpty() && !UIDeviceTools::below7()) rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  // Reached with no rows only if there were no listeners and no more data, because a load-more row
  // alone already makes the list non-empty.
  if (rows.isEmpty()) {
    const ui::Rect bounds = view()->bounds();
    // The tip takes the height left after a square as wide as the view and 44 points more: 320 by
    // 568 gives 568 - 320 - 44 = 204. A view wider than it is high would give a negative number,
    // which max turns into 0 before the cast to unsigned.
    const double height = std::floor(bounds.size.height - bounds.size.width - 44);
    setEmptyTableCellItemTipStringWithImageCellHeight(emptyTipMessage_, false,
                                                      static_cast<unsigned long>(std::max(0.0, height)));
  }
  // Comes after the last change to the rows, so the table does not draw a half-built list.
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  setRightBarButtonItemWithOnlineCount(static_cast<unsigned long>(model.onlineCount()));
}

void QVTagOnlineListViewController::setRightBarButtonItemWithOnlineCount(unsigned long count) {
  setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(fnd::format("%lu", count), ui::BarButtonItemStyle::Done,
                                                            nullptr, std::string(), nullptr),
                        false);
}

void QVTagOnlineListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVTagOnlineListCellItem>(item);
  auto entry = row ? row->onlineItem() : nullptr;
  if (!entry) return;
  // Only this path passes true for the playlist update; the small picture and the play-state text
  // open the same post with false.
  if (entry->hasPost()) {
    pushPost(entry, true);
  } else {
    pushProfile(entry);
  }
}

void QVTagOnlineListViewController::qvTagOnlineListCellAvatarButtonPressed(const fnd::Value& info) {
  pushProfile(entryOf(info));
}

void QVTagOnlineListViewController::qvTagOnlineListCellTinyPostButtonPressed(const fnd::Value& info) {
  pushToFeedDetailViewControllerWithInfo(info);
}

void QVTagOnlineListViewController::qvTagOnlineListCellPlayStateLbelPressed(const fnd::Value& info) {
  pushToFeedDetailViewControllerWithInfo(info);
}

void QVTagOnlineListViewController::pushToFeedDetailViewControllerWithInfo(const fnd::Value& info) {
  auto entry = entryOf(info);
  // Unlike a tap on the row, this does nothing for a listener without a post; it does not fall
  // back to the profile.
  if (entry && entry->hasPost()) pushPost(entry, false);
}

// Uses entry without a check, so callers must first make sure that it is not null and has a post.
void QVTagOnlineListViewController::pushPost(const std::shared_ptr<QVTagOnlineItem>& entry, bool shouldUpdatePlaylist) {
  auto nav = navigationController();
  if (!nav) return;
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPlayerFromType(4);
  screen->setAutoPlay(true);
  screen->setFromType(4);
  screen->setReferTag(tagItem_ ? tagItem_->tag() : std::nullopt);
  if (shouldUpdatePlaylist) screen->setShouldUpdatePlaylist(true);
  screen->setPostItem(entry->postItem());
  // The playlist holds just this one post, so the post screen does not get the posts of the other
  // listeners.
  screen->setPlaylistPostItems({entry->postItem()});
  nav->pushViewController(screen, true);
}

void QVTagOnlineListViewController::pushProfile(const std::shared_ptr<QVTagOnlineItem>& entry) {
  auto nav = navigationController();
  // entryOf() may hand in null for the avatar action, and a listener may come without a user; in
  // both cases nothing opens.
  if (!entry || !entry->userItem() || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(entry->userItem()), true);
}
