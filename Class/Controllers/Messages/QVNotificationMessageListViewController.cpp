#include "Class/Controllers/Messages/QVNotificationMessageListViewController.h"

#include <mutex>

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/Albums/QVAlbumOpening.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Messages/QVMessageCell.h"
#include "Class/Controllers/Messages/QVMessageCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

using S = QVNotificationMessageListViewController;

void registerNotificationListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerRoute<S>(QVMessageCell::kPlayButtonPressed, &S::messageCellPlayButtonPressed);
    NSObjectTools::registerRoute<S>(QVMessageCell::kDeleteButtonPressed, &S::messageCellDeleteButtonPressed);
    NSObjectTools::registerRoute<S>(QVMessageCell::kAvatarButtonPressed, &S::messageCellAvatarButtonPressed);
    NSObjectTools::registerRoute<S>(QVMessageCell::kTinyPostButtonPressed, &S::messageCellTinyPostButtonPressed);
    NSObjectTools::registerRoute<S>("replyMessage:", &S::replyMessage);
    NSObjectTools::registerRoute<S>("viewMessagePost:", &S::viewMessagePost);
    NSObjectTools::registerRoute<S>("sendGiftBack:", &S::sendGiftBack);
    NSObjectTools::registerRoute<S>("viewMyGifts:", &S::viewMyGifts);
    NSObjectTools::registerRoute<S>("viewPostGifts:", &S::viewPostGifts);
  });
}

// Whether a payload of a message names something to open (not a maintenance command of the service).
bool opensNavigationTarget(const fnd::Value& payload) {
  const fnd::Value& type = payload["type"];
  return !(type.isString() && fnd::caseInsensitiveEquals(type.string(), "clearcache"));
}

}  // namespace

QVNotificationMessageListViewController::QVNotificationMessageListViewController()
    : QVMessageBaseListViewController(kEmptyTip) {
  registerNotificationListSelectors();
}

void QVNotificationMessageListViewController::viewDidLoad() {
  useRequestModelOfClass<WSQVMessagesRequestModel>();
  QVMessageBaseListViewController::viewDidLoad();
}

void QVNotificationMessageListViewController::createCellItemsWithRequestAddIntoDataSource(
    const std::shared_ptr<WSQVBaseRequestModel>& request, FWTableRows& rows) {
  if (auto model = std::dynamic_pointer_cast<WSQVMessagesRequestModel>(request))
    addRowsOfItems<QVMessageCellItem>(model->messageItems(), rows);
}

std::shared_ptr<QVMessageItem> QVNotificationMessageListViewController::messageOfInfo(const fnd::Value& info) {
  auto row = rowOfInfo<QVMessageCellItem>(info);
  return row ? row->messageItem() : nullptr;
}

void QVNotificationMessageListViewController::clearUnread() {
  for (const auto& message : rows().objectsOfClass<QVMessageItem>()) message->setUnread(false);
}

// ---- Taps ---------------------------------------------------------------------------------------------

void QVNotificationMessageListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVMessageBaseListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVMessageCellItem>(item);
  auto message = row ? row->messageItem() : nullptr;
  if (!message) return;
  auto counters = QVUnreadCounters::getInstance();
  if (message->unread() && counters->messageCount() > 0) {
    counters->setMessageCount(counters->messageCount() - 1);
    message->setUnread(false);
  }
  tableView()->reloadData();

  const fnd::Dictionary* payload = message->overrideBehavor().dictPtr();
  if (payload && !payload->empty()) {
    if (opensNavigationTarget(message->overrideBehavor()))
      QVAppShellServices::handlePushInfo(message->overrideBehavor(), false, true);
    return;
  }
  const fnd::Value info(fnd::Dictionary{{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(row))},
                                        {"FWTableIndexPath", fnd::Value(ui::IndexPathObject::make(path))}});
  auto post = message->postItem();
  switch (message->type()) {
    case 1:
    case 2: showSheet(info, {{"回复TA", "replyMessage:"}, {"查看Ruxi", "viewMessagePost:"}}); return;
    case 3: pushChannel("我要上热门"); return;
    case 11: pushChannel(message->tag().value_or("")); return;
    case 12: {
      std::vector<std::pair<std::string, std::string>> choices{{"回送TA礼物", "sendGiftBack:"},
                                                               {"查看我的礼物", "viewMyGifts:"}};
      if (post) choices.emplace_back("查看Ruxi", "viewMessagePost:");
      showSheet(info, choices);
      return;
    }
    case 13:
      if (post) {
        showSheet(info, {{"查看TA的礼物", "viewPostGifts:"}, {"查看Ruxi", "viewMessagePost:"}});
      } else {
        viewReciveGiftWithPersonItem(message->sender());
      }
      return;
    default:
      if (message->albumItem()) {
        pushAlbum(*message);
      } else if (post && post->qvId()) {
        pushPostDetail(post);
      }
      return;
  }
}

void QVNotificationMessageListViewController::showSheet(
    const fnd::Value& info, const std::vector<std::pair<std::string, std::string>>& choices) {
  using Item = QVRXTActionSheet::Item;
  std::vector<std::shared_ptr<Item>> items;
  for (const auto& [title, selector] : choices) items.push_back(std::make_shared<Item>(title, selector, info));
  items.push_back(Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  auto window = view()->window();
  sheet->showInView(window ? *window : *view());
}

// ---- Sheet choices ------------------------------------------------------------------------------------

void QVNotificationMessageListViewController::replyMessage(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  auto post = message ? message->postItem() : nullptr;
  if (!post) return;
  auto detail = std::make_shared<QVFeedDetailViewController>();
  detail->setPlayerFromType(0);
  detail->setFromType(6);
  detail->setPostItem(post);
  detail->setPlaylistPostItems({post});
  detail->setShouldUpdatePlaylist(false);
  detail->setAutoPlay(false);
  detail->setScrollToComments(true);
  detail->addCommentAtPerson(message->sender());
  pushScreen(detail);
}

void QVNotificationMessageListViewController::viewMessagePost(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  if (message && message->postItem()) pushPostDetail(message->postItem());
}

void QVNotificationMessageListViewController::sendGiftBack(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  if (message && message->sender()) pushGiftCentreWithItem(message->sender(), kGiftTabSend);
}

void QVNotificationMessageListViewController::viewMyGifts(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  if (!message) return;
  if (auto post = message->postItem()) {
    pushGiftCentreWithItem(post, kGiftTabReceived);
  } else {
    viewReciveGiftWithPersonItem(WSQVAccountItem::getInstance()->myselfPersonItem());
  }
}

void QVNotificationMessageListViewController::viewPostGifts(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  if (message && message->postItem()) pushGiftCentreWithItem(message->postItem(), kGiftTabReceived);
}

// ---- Row actions --------------------------------------------------------------------------------------

void QVNotificationMessageListViewController::messageCellPlayButtonPressed(const fnd::Value& info) {
  auto row = rowOfInfo<QVMessageCellItem>(info);
  if (row) QVTFeedPlayer::getInstance()->playButtonPressedWithObject(row->playingObject());
}

void QVNotificationMessageListViewController::messageCellAvatarButtonPressed(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  if (message && message->sender()) pushProfile(message->sender());
}

void QVNotificationMessageListViewController::messageCellTinyPostButtonPressed(const fnd::Value& info) {
  auto message = messageOfInfo(info);
  if (!message) return;
  const int32_t type = message->type();
  if (type == 12 || type == 13) {
    if (auto post = message->postItem()) {
      pushGiftCentreWithItem(post, kGiftTabReceived);
    } else {
      viewReciveGiftWithPersonItem(message->sender());
    }
  } else if (message->albumItem()) {
    pushAlbum(*message);
  } else if (type != 14 && message->postItem()) {
    pushPostDetail(message->postItem());
  }
}

void QVNotificationMessageListViewController::messageCellDeleteButtonPressed(const fnd::Value& info) {
  if (auto path = indexPathOfInfo(info)) deleteMessageItemAtIndex(*path);
}

void QVNotificationMessageListViewController::deleteMessageItemAtIndex(const ui::IndexPath& path) {
  auto row = std::dynamic_pointer_cast<QVMessageCellItem>(rows().cellItemForRow(static_cast<uint64_t>(path.row)));
  auto message = row ? row->messageItem() : nullptr;
  if (!message) return;
  auto model = std::make_shared<WSQVMessageDeleteRequestModel>();
  model->setMessageId(message->qvId());
  // Its errors are not shown: a refused delete leaves the row.
  deleteRowAtService(row, model, {.showErrors = false});
  // A playing voice comment stops at once, whatever the service answers.
  QVTFeedPlayer::getInstance()->objectDidDelete(row->playingObject());
}

// ---- Openers ----------------------------------------------------------------------------------------

void QVNotificationMessageListViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QVNotificationMessageListViewController::pushPostDetail(const std::shared_ptr<QVPostItem>& post) {
  auto navigation = navigationController();
  if (!post || !navigation) return;
  QVPresetHandler::getInstance()->pushDetailFromViewController(navigation, 6, 0, post, {post}, false, false,
                                                               std::nullopt);
}

void QVNotificationMessageListViewController::pushProfile(const std::shared_ptr<QVPersonItem>& person) {
  if (person) pushScreen(QVProfileRootViewController::initWithPersonItem(person));
}

void QVNotificationMessageListViewController::pushAlbum(const QVMessageItem& message) {
  auto screen = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make(QVAlbumOpening::kAlbumScreenClass));
  auto opening = std::dynamic_pointer_cast<QVAlbumOpening>(screen);
  if (!opening) {
    LOG::info("Messages", "no screen %@ yet", std::string(QVAlbumOpening::kAlbumScreenClass));
    return;
  }
  opening->setAlbumItem(message.albumItem());
  pushScreen(screen);
}

void QVNotificationMessageListViewController::pushChannel(const std::string& name) {
  pushScreen(QVNewTagFeatureViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(name)));
}

void QVNotificationMessageListViewController::pushGiftCentreWithItem(const std::shared_ptr<QVRawItem>& item, long tab) {
  pushScreen(QVGiftIndexRootViewController::initWithItemType(item, static_cast<int32_t>(tab)));
}

void QVNotificationMessageListViewController::viewReciveGiftWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person) {
  if (!person || !person->qvId()) return;
  pushScreen(QVGiftIndexRootViewController::initWithPersonIdType(person->qvId(),
                                                                 QVGiftIndexRootViewController::kTypeReceived));
}
