#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>

#include "Class/App/QVDataHelper.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageCell.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/PostDetail/QVImageViewer.h"
#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+VyUI.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/Camera.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

constexpr double kPMSpacerHeight = 20;

void registerPMSessionSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto route = [](void (QVPMSessionDetailViewController::*method)(const fnd::Value&)) {
      return [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* screen = dynamic_cast<QVPMSessionDetailViewController*>(&receiver))
          (screen->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      };
    };
    const std::string cls(QVPMSessionDetailViewController::staticClassName());
    using S = QVPMSessionDetailViewController;
    // Screens that make the conversation by its name (a profile, the nearby people, a push) hand it the person.
    NSObjectTools::registerSelector(cls, "setPersonItem:", [](fnd::Object& receiver, const fnd::Array& args) {
      if (auto* screen = dynamic_cast<S*>(&receiver))
        screen->setPersonItem(args.empty() ? nullptr : args.front().objectAs<QVPersonItem>());
      return fnd::Value();
    });
    NSObjectTools::registerSelector(cls, "resendFailPM:", route(&S::resendFailPM));
    NSObjectTools::registerSelector(cls, "deleteFailPM:", route(&S::deleteFailPM));
    NSObjectTools::registerSelector(cls, "deletePrivateMessage:", route(&S::deletePrivateMessage));
    NSObjectTools::registerSelector(cls, "copyPrivateMessage:", route(&S::copyPrivateMessage));
    NSObjectTools::registerSelector(cls, QVPrivateMessageCell::kOperationButtonPressed,
                                    route(&S::qvPrivateMessageCellOperationButtonPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVPrivateMessageCell::kLongPressed,
                                    route(&S::qvPrivateMessageCellLongPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVPrivateMessageCell::kAvatarPressed,
                                    route(&S::qvPrivateMessageCellAvaterPressedWithInfo));
    NSObjectTools::registerSelector(cls, QVPrivateMessageCell::kImagePressed,
                                    route(&S::qvPrivateMessageCellImagePressedWithInfo));
    NSObjectTools::registerSelector(cls, QVPrivateMessageCell::kLinkPressed,
                                    route(&S::qvPrivateMessageCellLinkPressedWithInfo));
  });
}

// The photo sheet's choices.
void registerInputBarSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVPMSessionDetailViewController;
    const std::string cls(S::staticClassName());
    auto route = [](void (S::*method)(const fnd::Value&)) {
      return [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* screen = dynamic_cast<S*>(&receiver)) (screen->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      };
    };
    NSObjectTools::registerSelector(cls, "imagePickerAlbum", route(&S::imagePickerAlbum));
    NSObjectTools::registerSelector(cls, "imagePickerPhoto", route(&S::imagePickerPhoto));
  });
}

// The message's id as the polls compare them (0 when it is none).
long long pmIdNumber(const std::optional<std::string>& id) { return id ? std::atoll(id->c_str()) : 0; }

}  // namespace

QVPMSessionDetailViewController::QVPMSessionDetailViewController() {
  registerPMSessionSelectors();
  registerInputBarSelectors();
}

QVPMSessionDetailViewController::~QVPMSessionDetailViewController() {
  fnd::RunLoop::main().cancelPerforms(this);
  if (unreadInfoTimer_) unreadInfoTimer_->invalidate();
  if (pmRequestModel_) pmRequestModel_->clearDelegateAndCancel();
  if (toolbar_) toolbar_->setDelegate(nullptr);
}

std::string QVPMSessionDetailViewController::sesstionId() const {
  return NSStringRUXI::chatSessionIdWithMyUuIdToUserUuid(
      WSQVAccountItem::getInstance()->uid().value_or(""),
      personItem_ && personItem_->qvId() ? *personItem_->qvId() : std::string());
}

const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& QVPMSessionDetailViewController::pmRequestModel() {
  if (!pmRequestModel_) {
    pmRequestModel_ = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
    pmRequestModel_->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
    pmRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return pmRequestModel_;
}

const std::shared_ptr<FWTableLoadingCellItem>& QVPMSessionDetailViewController::loadingCellItem() {
  if (!loadingCellItem_) loadingCellItem_ = std::make_shared<FWTableLoadingCellItem>(50, 320);
  return loadingCellItem_;
}

const std::shared_ptr<FWTableEmptyCellItem>& QVPMSessionDetailViewController::emptyCellItem() {
  if (!emptyCellItem_) {
    emptyCellItem_ = FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
        kEmptyTip, static_cast<unsigned long>(view()->bounds().height()), false);
  }
  return emptyCellItem_;
}

// ---- Life -----------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(personItem_ && personItem_->name() ? *personItem_->name() : std::string());
  tableView()->setDragDownRefresh(false);
  setEmptyTableCellItemTipStringWithImageCellHeight(kEmptyTip, false,
                                                    static_cast<unsigned long>(view()->bounds().height()));
  pmItemsSet_.clear();
  setUpToolbar();
  // A push of a private message polls at once, also while another screen covers this one.
  pushObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kPushReceivedNotification, this,
      [](QVPMSessionDetailViewController& self, const fnd::Notification&) { self.unreadInfoTimer(); });
}

void QVPMSessionDetailViewController::viewWillAppear(bool animated) {
  QVListTableViewController::viewWillAppear(animated);
  if (!firstAppearanceDone_) {
    firstAppearanceDone_ = true;
    pmRequestModel()->loadLocalData();
  }
  if (unreadInfoTimer_) unreadInfoTimer_->invalidate();
  unreadInfoTimer_ = fnd::RunLoop::main().scheduleTimer(
      kPollInterval, true,
      fnd::guard(this, [](QVPMSessionDetailViewController& self, fnd::Timer&) { self.unreadInfoTimer(); }));
}

void QVPMSessionDetailViewController::viewWillDisappear(bool animated) {
  if (unreadInfoTimer_) unreadInfoTimer_->invalidate();
  unreadInfoTimer_.reset();
  if (pmRequestModel_) pmRequestModel_->clearDelegateAndCancel();
  QVListTableViewController::viewWillDisappear(animated);
}

// ---- Pages ----------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (caller == pmRequestModel_) {
    const auto& request = pmRequestModel_->httpRequest();
    pageDidLoad(*pmRequestModel_, request && request->didUseCachedResponse());
    return;
  }
  if (auto poll = std::dynamic_pointer_cast<WSQVInboxSessionMessagesRequestModel>(caller)) {
    if (std::find(resendChecks_.begin(), resendChecks_.end(), poll) != resendChecks_.end()) {
      resendCheckDidLoad(poll);
    } else {
      pollDidLoad(poll);
    }
    return;
  }
  if (auto deletion = std::dynamic_pointer_cast<WSQVDeletePrivateMessageRequestModel>(caller)) {
    forgetCachedFirstPage();
    UIAlertViewVyUI::HUDAlertDismiss();
    auto row = messageRowOfInfo(deletion->userInfo());
    std::erase_if(requestPool(), [&](const auto& m) { return m == deletion; });
    if (!row) return;
    updateNextCellItemTimeWithDeleteCellItem(row);
    rows().removeCellItem(row);
    if (shouldClearData()) rows().clear();
    showEmptyRowIfNothingLeft();
    tableView()->reloadData();
    postChanged();
  }
}

void QVPMSessionDetailViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // A failed poll or deletion leaves the pool; the rows stay as they are.
  if (std::dynamic_pointer_cast<WSQVDeletePrivateMessageRequestModel>(caller)) UIAlertViewVyUI::HUDAlertDismiss();
  if (auto check = std::dynamic_pointer_cast<WSQVInboxSessionMessagesRequestModel>(caller);
      check && std::find(resendChecks_.begin(), resendChecks_.end(), check) != resendChecks_.end()) {
    resendCheckDidFail(check);
  }
  if (caller != pmRequestModel_) std::erase_if(requestPool(), [&](const auto& m) { return m == caller; });
}

void QVPMSessionDetailViewController::pageDidLoad(WSQVInboxSessionMessagesRequestModel& model, bool fromCache) {
  auto rows = this->rows();
  rows.removeCellItem(loadingCellItem());
  const auto& messages = model.privateMessageItems();
  if (!model.isLoadingMore()) {
    tmpCacheUrl_ = model.url();
    // Reading the conversation marks its messages read at the service.
    QVDataHelper::getInstance()->updateMessageCount();
    rows.clear();
    pmItemsSet_.clear();
    rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(kPMSpacerHeight));
    if (!messages.empty() && pmSessionItem_) pmSessionItem_->setLatestMessage(messages.front());
  }
  const bool more = model.hasMoreData();
  if (more) rows.insertCellItem(loadingCellItem(), 0);
  double offset = -loadingCellItem()->cellHeight();
  std::shared_ptr<QVPrivateMessageCellItem> below;
  for (const auto& message : messages) {
    const std::string id = message->qvId().value_or("");
    if (pmItemsSet_.count(id)) break;
    if (!fromCache) pmItemsSet_.insert(id);
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setRawObject(message);
    if (below) below->setLastCreateTime(message->createTime());
    rows.insertCellItem(row, more ? 1 : 0);
    offset += row->cellHeight();
    below = row;
  }
  for (const auto& failed : QVChatManager::getInstance()->failpmItemsWithSessionId(sesstionId())) {
    const std::string id = failed->qvId().value_or("");
    if (pmItemsSet_.count(id)) break;
    if (!fromCache) pmItemsSet_.insert(id);
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setRawObject(failed);
    row->setShowSipnner(false);
    rows.insertCellItem(row, rows.cellItemsCount() - 1);
    offset += row->cellHeight();
  }
  tableView()->reloadData();
  if (model.isLoadingMore()) {
    if (!messages.empty()) tableView()->setContentOffset({0, offset});
  } else {
    scrollToBottomAnimated(false);
  }
  if (fromCache) {
    model.loadWithIsLoadingMore(false);
  } else if (!rows.firstCellItemForClass<QVPrivateMessageCellItem>()) {
    showEmptyRowIfNothingLeft();
    tableView()->reloadData();
  }
  delayLoadImagesForOnscreenRows();
}

void QVPMSessionDetailViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(table, cell, path, item);
  if (item && item == loadingCellItem_ && pmRequestModel_ && !pmRequestModel_->inProgress())
    pmRequestModel_->loadWithIsLoadingMore(true);
}

// ---- Polling ---------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::unreadInfoTimer() {
  if (!requestPool().empty() || QVChatManager::getInstance()->postInProgress()) return;
  loadPrivateMessagesWithCount(20);
}

void QVPMSessionDetailViewController::loadPrivateMessagesWithCount(int64_t count) {
  auto poll = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
  poll->setDisplayErrorInfo(false);
  poll->setCount(count);
  poll->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
  poll->setSimpleRemoveFromRequestPoolWhenFail(true);
  loadRequestModel(poll);
}

void QVPMSessionDetailViewController::pollDidLoad(const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& poll) {
  auto removePoll = [&] { std::erase_if(requestPool(), [&](const auto& m) { return m == poll; }); };
  auto rows = this->rows();
  if (rows.cellItemsCount() < 2) return removePoll();
  // Merged by id, not from an anchor: a partner's message that reached the
  // service just before the user's own send has a smaller id than the
  // delivered message, and a poll that stopped at the newest shown id never
  // showed it. Every message of the reply the screen does not show yet joins.
  std::set<std::string> shown(pmItemsSet_.begin(), pmItemsSet_.end());
  for (const auto& message : rows.objectsOfClass<QVPrivateMessageItem>()) {
    if (!message->isFake()) shown.insert(message->qvId().value_or(""));
  }
  std::vector<std::shared_ptr<QVPrivateMessageItem>> fresh;
  for (const auto& message : poll->privateMessageItems()) {
    if (shown.insert(message->qvId().value_or("")).second) fresh.push_back(message);
  }
  if (fresh.empty()) return removePoll();
  // Oldest first; each goes above the first delivered message with a larger
  // id (in its place among the messages shown), else at the end, below any
  // sending or failed rows.
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const auto& a, const auto& b) { return pmIdNumber(a->qvId()) < pmIdNumber(b->qvId()); });
  if (!rows.isEmpty() && rows.array()->back().objectAs<FWTablePlaceholderCellItem>())
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
  for (const auto& message : fresh) {
    pmItemsSet_.insert(message->qvId().value_or(""));
    const long long id = pmIdNumber(message->qvId());
    size_t at = rows.cellItemsCount();
    for (size_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto row = (*rows.array())[i].objectAs<QVPrivateMessageCellItem>();
      auto shownMessage = row ? row->message() : nullptr;
      if (shownMessage && !shownMessage->isFake() && pmIdNumber(shownMessage->qvId()) > id) {
        at = i;
        break;
      }
    }
    // The date rule against the message above, and for the one below against this one.
    double above = 0;
    for (size_t i = at; i-- > 0;) {
      auto row = (*rows.array())[i].objectAs<QVPrivateMessageCellItem>();
      if (row && row->message()) {
        above = row->message()->createTime();
        break;
      }
    }
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setLastCreateTime(above);
    row->setRawObject(message);
    rows.insertCellItem(row, at);
    if (at + 1 < rows.cellItemsCount()) {
      if (auto below = (*rows.array())[at + 1].objectAs<QVPrivateMessageCellItem>())
        below->setLastCreateTime(message->createTime());
    }
  }
  rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(kPMSpacerHeight));
  tableView()->reloadData();
  scrollToBottomAnimated(true);
  // The new rows' pictures and avatars (again when the scroll ends).
  delayLoadImagesForOnscreenRows();
  postChanged();
  removePoll();
}

// ---- Sending ---------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::postPMWithText(const std::string& text) {
  if (auto m = fakePMItemWithTextImage(text, nullptr)) postPMWithChatItemCellItemFailResend(m, nullptr, false);
}

void QVPMSessionDetailViewController::postPMWithImage(const std::shared_ptr<ui::Image>& image) {
  if (auto m = fakePMItemWithTextImage(std::nullopt, image)) postPMWithChatItemCellItemFailResend(m, nullptr, false);
}

std::shared_ptr<QVPrivateMessageItem> QVPMSessionDetailViewController::fakePMItemWithTextImage(
    const std::optional<std::string>& text, const std::shared_ptr<ui::Image>& image) {
  if (!text && !image) return nullptr;
  auto m = std::make_shared<QVPrivateMessageItem>();
  m->setFake(true);
  m->setSender(WSQVAccountItem::getInstance()->myselfPersonItem());
  if (!m->sender()) m->setSenderId(WSQVAccountItem::getInstance()->uid());
  const double now = fnd::now();
  m->setCreateTime(std::floor(now * 1000));
  m->setQvId(std::to_string(now));
  if (text) {
    m->setType(QVPrivateMessageItem::kTypeText);
    m->setMessage(text);
  } else {
    m->setType(QVPrivateMessageItem::kTypeImage);
    m->setOriginImage(image);
    m->setFakeImage(UIImageDrawing::reSize(image, {130, 130}));
  }
  return m;
}

void QVPMSessionDetailViewController::postPMWithChatItemCellItemFailResend(
    const std::shared_ptr<QVPrivateMessageItem>& message, std::shared_ptr<QVPrivateMessageCellItem> cellItem,
    bool resend) {
  if (!message) return;
  auto rows = this->rows();
  if (!resend) {
    trimTrailingRows();
    if (emptyCellItem_) rows.removeCellItem(emptyCellItem_);
    tableView()->reloadData();
    auto last = rows.lastCellItemForClass<QVPrivateMessageCellItem>();
    cellItem = std::make_shared<QVPrivateMessageCellItem>();
    cellItem->setLastCreateTime(last && last->message() ? last->message()->createTime() : 0);
    cellItem->setShowSipnner(true);
    cellItem->setRawObject(message);
    rows.addCellItem(cellItem);
    rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(kPMSpacerHeight));
    tableView()->reloadData();
    fnd::RunLoop::main().performAfterDelay(
        this, 0, fnd::guard(this, [](QVPMSessionDetailViewController& self) { self.scrollToBottomAnimated(true); }));
    // The sender's avatar beside the new row (again when the scroll ends).
    delayLoadImagesForOnscreenRows();
  } else {
    tableView()->reloadData();
  }
  auto manager = QVChatManager::getInstance();
  manager->setDelegate(std::dynamic_pointer_cast<QVChatManagerDelegate>(shared_from_this()), sesstionId());
  manager->postPMWithChatItemPersonIdInfo(message, personItem_ && personItem_->qvId() ? *personItem_->qvId() : "",
                                          fnd::Value::array({fnd::Value(cellItem), resend}), sesstionId());
}

void QVPMSessionDetailViewController::qvChatManagerDelegateCallerDidGetResults(
    const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::Value&) {
  const fnd::Array* info = caller->userInfo().arrayPtr();
  if (!info || info->size() < 2) return;
  auto row = (*info)[0].objectAs<QVPrivateMessageCellItem>();
  const bool resend = (*info)[1].kind() == fnd::Value::Kind::Bool ? (*info)[1].boolValue() : false;
  auto fake = row ? row->message() : nullptr;
  auto delivered = caller->privateMessageItem();
  if (!row || !fake || !delivered) return;
  if (resend) QVChatManager::getInstance()->failpmRemovePMItemSessionId(*fake, sesstionId());
  delivered->setFakeImage(fake->fakeImage());
  row->setRawObject(delivered);
  row->setShowSipnner(false);
  if (delivered->imageItem()) {
    auto cache = WSDownloadCache::getInstance();
    if (auto url = delivered->imageItem()->imageUrlForPM(); url && fake->fakeImage())
      cache->saveImageHeadersForUrl(fake->fakeImage(), {}, *url);
    if (auto url = delivered->imageItem()->imageUrlForFullScreen(); url && fake->originImage())
      cache->saveImageHeadersForUrl(fake->originImage(), {}, *url);
  }
  if (pmSessionItem_) {
    pmSessionItem_->setLatestMessage(delivered);
    pmSessionItem_->setUpdateTime(delivered->createTime() / 1000);
  }
  pmItemsSet_.insert(delivered->qvId().value_or(""));
  tableView()->reloadData();
  // The service's copy: its sender's avatar and its picture at their addresses.
  delayLoadImagesForOnscreenRows();
  postChanged();
}

void QVPMSessionDetailViewController::qvChatManagerDelegateCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::ErrorRef& error) {
  const fnd::Array* info = caller->userInfo().arrayPtr();
  if (!info || info->size() < 2) return;
  auto row = (*info)[0].objectAs<QVPrivateMessageCellItem>();
  const bool resend = (*info)[1].kind() == fnd::Value::Kind::Bool ? (*info)[1].boolValue() : false;
  auto fake = row ? row->message() : nullptr;
  if (!row || !fake) return;
  row->setShowSipnner(false);
  auto manager = QVChatManager::getInstance();
  if (error && NSErrorVeynWebService::isFatalError(*error)) {
    if (resend) {
      manager->failpmRemovePMItemSessionId(*fake, sesstionId());
    } else {
      rows().removeCellItem(row);
    }
  } else if (!resend) {
    manager->failpmAddPMItemSessionId(*fake, sesstionId());
  }
  tableView()->reloadData();
}

// ---- Row actions -----------------------------------------------------------------------------------

std::shared_ptr<QVPrivateMessageCellItem> QVPMSessionDetailViewController::messageRowOfInfo(
    const fnd::Value& info) const {
  const fnd::Dictionary* d = info.dictPtr();
  return d ? d->get("FWTableCellItem").objectAs<QVPrivateMessageCellItem>() : nullptr;
}

void QVPMSessionDetailViewController::qvPrivateMessageCellOperationButtonPressedWithInfo(const fnd::Value& info) {
  using Item = QVRXTActionSheet::Item;
  auto sheet = QVRXTActionSheet::create(
      "", {std::make_shared<Item>("重新发送", "resendFailPM:", info),
           std::make_shared<Item>("删除", "deleteFailPM:", info), Item::cancelActionSheetItem()});
  sheet->setFwDelegate(shared_from_this());
  auto navigation = navigationController();
  sheet->showInView(navigation ? *navigation->view() : *view());
}

void QVPMSessionDetailViewController::qvPrivateMessageCellLongPressedWithInfo(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto message = row ? row->message() : nullptr;
  if (!message || message->isFake()) return;
  using Item = QVRXTActionSheet::Item;
  std::vector<std::shared_ptr<Item>> items;
  if (message->type() == QVPrivateMessageItem::kTypeText)
    items.push_back(std::make_shared<Item>("复制", "copyPrivateMessage:", info));
  items.push_back(std::make_shared<Item>("删除", "deletePrivateMessage:", info));
  items.push_back(Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

void QVPMSessionDetailViewController::qvPrivateMessageCellAvaterPressedWithInfo(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto message = row ? row->message() : nullptr;
  auto navigation = navigationController();
  if (!message || !message->sender() || !navigation) return;
  navigation->pushViewController(QVProfileRootViewController::initWithPersonItem(message->sender()), true);
}

void QVPMSessionDetailViewController::qvPrivateMessageCellImagePressedWithInfo(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto message = row ? row->message() : nullptr;
  if (!message || message->isFake() || !message->imageItem()) return;
  const fnd::Dictionary* d = info.dictPtr();
  auto cell = d ? d->get("FWTableCell").objectAs<QVPrivateMessageCell>() : nullptr;
  auto window = view()->window();
  if (!cell || !window) return;
  layoutOtherMenuViewHiden(true);
  const auto& photo = cell->photoImageView();
  const ui::Rect start = photo->superview() ? photo->superview()->convertRectToView(photo->frame(), window)
                                            : photo->convertRectToView(photo->bounds(), window);
  QVImageViewer::getInstance()->viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(
      message->imageItem()->imageUrlForFullScreen(), photo->image(), start, window->bounds(), true);
}

void QVPMSessionDetailViewController::qvPrivateMessageCellLinkPressedWithInfo(const fnd::Value& info) {
  const fnd::Dictionary* d = info.dictPtr();
  const fnd::Value url = d ? d->get("FWTableUserInfo") : fnd::Value();
  if (!url.isString()) return;
  QVURLHandler::handleOpenURL(url.string(), appDelegate(), false, true);
}

void QVPMSessionDetailViewController::copyPrivateMessage(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  if (!row) return;
  ui::Pasteboard::generalPasteboard().setString(row->descriptionString());
  UIAlertViewRUXI::postAlertWithMessage("评论内容已复制到剪切板");
}

void QVPMSessionDetailViewController::resendFailPM(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  auto failed = row ? row->message() : nullptr;
  if (!failed) return;
  for (const auto& check : resendChecks_) {
    auto checked = check->userInfo().objectAs<QVPrivateMessageItem>();
    if (checked && isSameFailedMessage(*checked, *failed)) return;  // already being checked
  }
  row->setShowSipnner(true);
  tableView()->reloadData();
  auto check = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
  check->setDisplayErrorInfo(true);
  check->setCount(20);
  check->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
  check->setSimpleRemoveFromRequestPoolWhenFail(true);
  // The message, not its row: the conversation's first page may come back
  // meanwhile and build its rows again.
  check->setUserInfo(fnd::Value(failed));
  resendChecks_.push_back(check);
  loadRequestModel(check);
}

bool QVPMSessionDetailViewController::isSameFailedMessage(const QVPrivateMessageItem& a,
                                                          const QVPrivateMessageItem& b) {
  // The failed-message store knows a message by its creation time.
  return a.createTime() == b.createTime() && a.type() == b.type();
}

std::shared_ptr<QVPrivateMessageCellItem> QVPMSessionDetailViewController::shownRowOfFailedMessage(
    const QVPrivateMessageItem& failed) {
  for (size_t i = 0; i < rows().cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(rows().cellItemForRow(i));
    auto message = row ? row->message() : nullptr;
    if (message && message->isFake() && isSameFailedMessage(*message, failed)) return row;
  }
  return nullptr;
}

std::shared_ptr<QVPrivateMessageItem> QVPMSessionDetailViewController::storedCopyOfFailedMessage(
    const QVPrivateMessageItem& failed, const std::vector<std::shared_ptr<QVPrivateMessageItem>>& page) {
  const auto me = WSQVAccountItem::getInstance()->uid();
  std::shared_ptr<QVPrivateMessageItem> found;
  for (const auto& message : page) {
    if (!message || !me || message->senderId() != me || message->type() != failed.type()) continue;
    if (failed.type() == QVPrivateMessageItem::kTypeText && message->message() != failed.message()) continue;
    if (message->createTime() < failed.createTime() - kStoredCopyWindowMillis) continue;
    // The oldest that fits: the first send's copy, not a later message alike.
    if (!found || pmIdNumber(message->qvId()) < pmIdNumber(found->qvId())) found = message;
  }
  return found;
}

void QVPMSessionDetailViewController::resendCheckDidLoad(
    const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& check) {
  std::erase(resendChecks_, check);
  std::erase_if(requestPool(), [&](const auto& m) { return m == check; });
  auto checked = check->userInfo().objectAs<QVPrivateMessageItem>();
  // Deleted meanwhile: nothing to send.
  auto row = checked ? shownRowOfFailedMessage(*checked) : nullptr;
  if (!row) return;
  auto failed = row->message();
  auto stored = storedCopyOfFailedMessage(*failed, check->privateMessageItems());
  if (!stored) {
    row->setShowSipnner(true);
    postPMWithChatItemCellItemFailResend(failed, row, true);
    return;
  }
  // The service has it: no second send; the failed record goes.
  QVChatManager::getInstance()->failpmRemovePMItemSessionId(*failed, sesstionId());
  const std::string id = stored->qvId().value_or("");
  bool shown = pmItemsSet_.count(id) > 0;
  for (const auto& message : rows().objectsOfClass<QVPrivateMessageItem>()) {
    if (!message->isFake() && message->qvId() == stored->qvId()) shown = true;
  }
  if (shown) {
    updateNextCellItemTimeWithDeleteCellItem(row);
    rows().removeCellItem(row);
  } else {
    stored->setFakeImage(failed->fakeImage());
    row->setRawObject(stored);
    row->setShowSipnner(false);
    pmItemsSet_.insert(id);
  }
  tableView()->reloadData();
  postChanged();
}

void QVPMSessionDetailViewController::resendCheckDidFail(
    const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& check) {
  std::erase(resendChecks_, check);
  // Unknown whether the service has it: the message stays failed (the request
  // family's error message says why) until the person tries again.
  auto checked = check->userInfo().objectAs<QVPrivateMessageItem>();
  if (auto row = checked ? shownRowOfFailedMessage(*checked) : nullptr) row->setShowSipnner(false);
  tableView()->reloadData();
}

void QVPMSessionDetailViewController::deleteFailPM(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  if (!row || !row->message()) return;
  updateNextCellItemTimeWithDeleteCellItem(row);
  QVChatManager::getInstance()->failpmRemovePMItemSessionId(*row->message(), sesstionId());
  rows().removeCellItem(row);
  if (shouldClearData()) rows().clear();
  showEmptyRowIfNothingLeft();
  tableView()->reloadData();
}

void QVPMSessionDetailViewController::deletePrivateMessage(const fnd::Value& info) {
  auto row = messageRowOfInfo(info);
  if (!row || !row->message()) return;
  // The spinner over the window while the service deletes; the conversation stays usable.
  UIAlertViewVyUI::postHUDAlertWithMessageWindowInteractionEnabled("", true);
  auto model = std::make_shared<WSQVDeletePrivateMessageRequestModel>();
  model->setPrivateMessageId(row->message()->qvId());
  model->setUserInfo(info);
  loadRequestModel(model);
}

ui::IndexPath QVPMSessionDetailViewController::updateNextCellItemTimeWithDeleteCellItem(
    const std::shared_ptr<QVPrivateMessageCellItem>& item) {
  auto rows = this->rows();
  uint64_t index = rows.rowIndexForCellItem(item);
  if (index == FWTableRows::kNotFound) index = 0;
  if (auto next = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(rows.cellItemForRow(index + 1)))
    next->setLastCreateTime(item->lastCreateTime());
  return ui::IndexPath{0, static_cast<long>(index)};
}

bool QVPMSessionDetailViewController::shouldClearData() const {
  return !rows().firstCellItemForClass<QVPrivateMessageCellItem>();
}

void QVPMSessionDetailViewController::trimTrailingRows() { tableView()->trimDataSource(*rows().array()); }

void QVPMSessionDetailViewController::showEmptyRowIfNothingLeft() {
  trimTrailingRows();
  if (rows().isEmpty()) {
    forgetCachedFirstPage();
    rows().addCellItem(emptyCellItem());
  }
}

void QVPMSessionDetailViewController::forgetCachedFirstPage() {
  if (tmpCacheUrl_) NQDownloadCache::sharedCache()->removeCachedDataForURL(*tmpCacheUrl_);
}

void QVPMSessionDetailViewController::postChanged() {
  fnd::NotificationCenter::defaultCenter().post(kChangedNotification);
}

// ---- Input bar -------------------------------------------------------------------------------------

namespace {

uint64_t keyboardCurveOptions(const fnd::Dictionary& info) {
  const fnd::Value* curve = info.find(ui::kKeyboardAnimationCurveUserInfoKey);
  return static_cast<uint64_t>(curve && curve->isNumber() ? curve->int64Value() : 0) << 16;
}

double keyboardDuration(const fnd::Dictionary& info) {
  const fnd::Value* d = info.find(ui::kKeyboardAnimationDurationUserInfoKey);
  return d && d->isNumber() ? d->doubleValue() : 0;
}

}  // namespace

void QVPMSessionDetailViewController::setUpToolbar() {
  auto& root = *view();
  const ui::Rect bounds = root.bounds();
  toolbar_ = std::make_shared<JXPMComposeToolBar>(ui::Rect{0, 0, bounds.width(), kToolbarHeight});
  toolbar_->setDelegate(std::dynamic_pointer_cast<JXComposeToolBarDelegate>(shared_from_this()));
  UIViewTools::setBottom(*toolbar_, bounds.height() - (UIDeviceTools::below7() ? 20 : 0));
  toolbar_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  std::weak_ptr<QVPMSessionDetailViewController> weak =
      std::static_pointer_cast<QVPMSessionDetailViewController>(shared_from_this());
  toolbar_->imageButton()->addTarget(
      nullptr, "toolbarImageButtonPressed:",
      [weak](const fnd::ObjectRef& sender) {
        if (auto self = weak.lock()) self->toolbarImageButtonPressed(sender);
      },
      ui::ControlEvent::TouchUpInside);
  root.addSubview(toolbar_);
  setTableViewInsetsWithBottomValue(UIViewTools::height(*toolbar_));
  // The table follows every keyboard that will show or hide.
  auto& center = fnd::NotificationCenter::defaultCenter();
  for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification}) {
    const bool showing = std::string(name) == ui::kKeyboardWillShowNotification;
    keyboardObservers_.push_back(
        center.observe(name, this, [showing](QVPMSessionDetailViewController& self, const fnd::Notification& n) {
          self.keyboardChanged(ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey),
                               keyboardCurveOptions(n.userInfo), keyboardDuration(n.userInfo), showing);
        }));
  }
}

void QVPMSessionDetailViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  if (!appearedOnce_) {
    appearedOnce_ = true;
    UIViewTools::setHeight(*emotionManagerView(), kEmojiPanelHeight);
  }
}

void QVPMSessionDetailViewController::setTableViewInsetsWithBottomValue(double bottom) {
  const ui::EdgeInsets insets{UIDeviceTools::below7() ? 0.0 : 64.0, 0, bottom, 0};
  tableView()->setContentInset(insets);
  tableView()->setScrollIndicatorInsets(insets);
}

bool QVPMSessionDetailViewController::keboardHasShow() {
  auto panel = emotionManagerView();
  const bool panelUp =
      panel && panel->superviewPtr() &&
      std::abs(UIViewTools::top(*panel) - (view()->bounds().height() - UIViewTools::height(*panel))) < 0.5;
  return panelUp || (toolbar_ && toolbar_->textView()->isEditingText());
}

void QVPMSessionDetailViewController::jxComposeToolBarDelegateReturnOperation() {
  auto& textView = *toolbar_->textView();
  const std::string text = NSStringTools::trim(textView.text());
  if (!NSStringTools::hasContent(text)) {
    UIAlertViewRUXI::postAlertWithMessage(kBlankTextTip);
    return;
  }
  if (fnd::utf16Length(text) > kMaxTextLength) {
    UIAlertViewRUXI::postAlertWithMessage(kTooLongTextTip);
    return;
  }
  postPMWithText(text);
  textView.setText("");
  updateEmojiSendEnable();
}

void QVPMSessionDetailViewController::jxComposeToolBarDelegateChangeComposeInputType(unsigned long type) {
  if (type == JXComposeToolBar::kInputTypeEmoji) {
    layoutOtherMenuViewHiden(false);
  } else {
    toolbar_->textView()->becomeFirstResponder();
  }
}

void QVPMSessionDetailViewController::layoutOtherMenuViewHiden(bool hide) {
  if (toolbar_->textView()->isEditingText()) toolbar_->textView()->resignFirstResponder();
  auto panel = emotionManagerView();
  // Text typed on the system keyboard since the panel last showed counts for its send button too.
  if (!hide) updateEmojiSendEnable();
  const double viewHeight = view()->bounds().height();
  const double panelHeight = panel ? UIViewTools::height(*panel) : 0;
  std::weak_ptr<QVPMSessionDetailViewController> weak =
      std::static_pointer_cast<QVPMSessionDetailViewController>(shared_from_this());
  ui::View::animate(
      0.25,
      [&] {
        const double panelTop = hide ? viewHeight : viewHeight - panelHeight;
        if (panel) {
          UIViewTools::setTop(*panel, panelTop);
          panel->setAlpha(hide ? 0 : 1);
        }
        const double barHeight = UIViewTools::height(*toolbar_);
        UIViewTools::setTop(*toolbar_, hide ? view()->bounds().height() - barHeight : panelTop - barHeight);
      },
      [weak, hide](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->setTableViewInsetsWithBottomValue(self->view()->bounds().height() - UIViewTools::top(*self->toolbar_));
        if (!hide) self->scrollToBottomAnimated(false);
      });
}

void QVPMSessionDetailViewController::keyboardChanged(const ui::Rect& keyboardFrame, uint64_t options, double duration,
                                                      bool showing) {
  if (keyboardFrame.width() <= 0 || keyboardFrame.height() <= 0) return;
  if (!toolbar_ || toolbar_->inputType() != JXComposeToolBar::kInputTypeText) return;
  const ui::Rect inView = view()->convertRectFromView(keyboardFrame, nullptr);
  const double barTop = inView.y() - UIViewTools::height(*toolbar_);
  const double viewHeight = view()->bounds().height();
  setTableViewInsetsWithBottomValue(viewHeight - barTop);
  auto panel = emotionManagerView();
  ui::View::animate(duration, 0, options, [&] {
    if (panel) {
      panel->setAlpha(0);
      UIViewTools::setTop(*panel, viewHeight);
    }
    UIViewTools::setTop(*toolbar_, barTop);
  });
  if (showing) scrollToBottomAnimated(true);
}

void QVPMSessionDetailViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewWillBeginDragging(scrollView);
  if (keboardHasShow()) layoutOtherMenuViewHiden(true);
}

void QVPMSessionDetailViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewDidEndScrollingAnimation(scrollView);
  loadImagesForOnscreenRows();
}

// ---- Photos ----------------------------------------------------------------------------------------

void QVPMSessionDetailViewController::toolbarImageButtonPressed(const fnd::ObjectRef&) {
  if (keboardHasShow()) layoutOtherMenuViewHiden(true);
  using Item = QVRXTActionSheet::Item;
  std::vector<std::shared_ptr<Item>> items;
  items.push_back(std::make_shared<Item>("从相册上传", "imagePickerAlbum"));
  if (svc::Camera::isAvailable()) items.push_back(std::make_shared<Item>("拍照", "imagePickerPhoto"));
  items.push_back(Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  auto navigation = navigationController();
  sheet->showInView(navigation ? *navigation->view() : *view());
}

void QVPMSessionDetailViewController::imagePickerAlbum(const fnd::Value&) {
  imagePicker_ = std::make_shared<ImagePickerController>();
  imagePicker_->setSourceType(ImagePickerController::SourceType::PhotoLibrary);
  imagePicker_->setAllowsEditing(false);
  imagePicker_->setUp();
  imagePicker_->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
  presentViewController(imagePicker_, true);
}

void QVPMSessionDetailViewController::imagePickerPhoto(const fnd::Value&) {
  imagePicker_ = std::make_shared<ImagePickerController>();
  imagePicker_->setSourceType(ImagePickerController::SourceType::Camera);
  imagePicker_->setAllowsEditing(false);
  imagePicker_->setUp();
  imagePicker_->setDelegate(std::dynamic_pointer_cast<ImagePickerControllerDelegate>(shared_from_this()));
  presentViewController(imagePicker_, true);
}

ui::ImageRef QVPMSessionDetailViewController::imageForSending(const ui::ImageRef& picked) {
  if (!picked || picked->size().width <= 0 || picked->size().height <= 0) return nullptr;
  const ui::Size size = picked->size();
  const double width = std::min(std::ceil(size.width), kMaxImageWidth);
  const double height = std::ceil(width * size.height / size.width);
  return UIImageDrawing::reSize(picked, {width, height});
}

void QVPMSessionDetailViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&,
                                                                                         const fnd::Dictionary& info) {
  auto picked = NSDictionaryTools::objectForSafeKey(info, kImagePickerControllerOriginalImage).objectAs<ui::Image>();
  auto image = imageForSending(picked);
  std::weak_ptr<QVPMSessionDetailViewController> weak =
      std::static_pointer_cast<QVPMSessionDetailViewController>(shared_from_this());
  dismissViewController(false, [weak, image] {
    auto self = weak.lock();
    if (!self) return;
    self->imagePicker_.reset();
    if (image) self->postPMWithImage(image);
  });
}

void QVPMSessionDetailViewController::imagePickerControllerDidCancel(ImagePickerController&) {
  dismissViewController(true);
  imagePicker_.reset();
}

// ---- Emoji panel -----------------------------------------------------------------------------------

const std::shared_ptr<JXCustomKeyboardCViewController>& QVPMSessionDetailViewController::cunstomKeyBoardController() {
  if (cunstomKeyBoardController_) return cunstomKeyBoardController_;
  auto keyboard = std::make_shared<JXCustomKeyboardCViewController>();
  keyboard->initWithKeyboardToolBarType(1);
  std::weak_ptr<QVPMSessionDetailViewController> weak =
      std::static_pointer_cast<QVPMSessionDetailViewController>(shared_from_this());
  // The bar's text view takes the keys as typing: at the caret, through the bar's filter, growing the bar.
  keyboard->setEmojiPressedBlock([weak](const std::string& emoji) {
    auto self = weak.lock();
    if (!self || !self->toolbar_) return;
    self->toolbar_->textView()->internalTextView()->insertText(emoji);
    self->updateEmojiSendEnable();
  });
  // One composed character: a whole emoji, never half of its surrogate pair.
  keyboard->setDeletePressedBlock([weak] {
    auto self = weak.lock();
    if (!self || !self->toolbar_) return;
    self->toolbar_->textView()->internalTextView()->deleteBackward();
    self->updateEmojiSendEnable();
  });
  keyboard->setSendPressedBlock([weak] {
    if (auto self = weak.lock()) self->jxComposeToolBarDelegateReturnOperation();
  });
  cunstomKeyBoardController_ = keyboard;
  auto panel = keyboard->view();
  UIViewTools::setTop(*panel, UIViewTools::height(*tableView()));
  panel->setAlpha(0);
  view()->addSubview(panel);
  return cunstomKeyBoardController_;
}

std::shared_ptr<ui::View> QVPMSessionDetailViewController::emotionManagerView() {
  auto panel = cunstomKeyBoardController()->view();
  view()->bringSubviewToFront(panel);
  return panel;
}

void QVPMSessionDetailViewController::updateEmojiSendEnable() {
  if (!cunstomKeyBoardController_ || !toolbar_) return;
  cunstomKeyBoardController_->setSendEnable(
      NSStringTools::hasContent(NSStringTools::trim(toolbar_->textView()->text())));
}
