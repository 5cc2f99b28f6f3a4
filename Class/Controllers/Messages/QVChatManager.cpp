/*
 * Sends private messages and keeps those that failed with no screen left to take them. Each send
 * is noted in sends_ with its conversation, and the reply is matched to it by request identity,
 * then passed to that conversation's delegate if it is still alive. Failed messages live in a
 * table keyed by session id, read from a property list on first use; changes are made in memory
 * and the whole table is written back. Reading the failed messages also clears out records that
 * can no longer be shown.
 */
#include "Class/Controllers/Messages/QVChatManager.h"

#include <algorithm>

#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/Messages/QVRXFailedPMItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"

QVChatManagerDelegate::~QVChatManagerDelegate() = default;

RUXI_RESET_HOOK(QVChatManager, 20) {
  if (auto manager = QVSingletonObject::madeInstance<QVChatManager>()) manager->resetForTesting();
}

std::string QVChatManager::savePath() {
  return NSStringVyPath::filePathOfDocumentFolderWithName("DoZader" + std::string(staticClassName()));
}

// Works without making a manager: if there is none, removing the file is enough, since a later one
// starts from what is on disk.
void QVChatManager::removeCache() {
  fnd::FileManager::removeItem(savePath());
  // The table goes with its file: a later change must not write the records back.
  if (auto manager = madeInstance<QVChatManager>()) {
    manager->failedPMItems_.clear();
    manager->loaded_ = true;
  }
}

void QVChatManager::resetForTesting() {
  for (const auto& request : requestPool_) request->clearDelegateAndCancel();
  requestPool_.clear();
  sends_.clear();
  delegates_.clear();
  failedPMItems_.clear();
  // Unlike removeCache, this leaves the file alone, so the next access reads the records again.
  loaded_ = false;
}

// Gives out the live table, which callers change in place and then save. A missing file or one
// that holds no dictionary gives an empty table.
fnd::Dictionary& QVChatManager::failedPMItems() {
  if (!loaded_) {
    loaded_ = true;
    fnd::Value saved = fnd::readPropertyListFile(savePath());
    failedPMItems_ = saved.isDict() ? *saved.dictPtr() : fnd::Dictionary();
  }
  return failedPMItems_;
}

// Goes through failedPMItems, so a save before the first read loads the file first and does not
// overwrite it with an empty table.
bool QVChatManager::save() { return fnd::writePropertyListFile(savePath(), fnd::Value(failedPMItems()), false); }

// One delegate per conversation: a later one replaces the earlier. It is held weakly, so being
// registered does not keep a screen alive.
void QVChatManager::setDelegate(const std::shared_ptr<QVChatManagerDelegate>& delegate, const std::string& sessionId) {
  delegates_[sessionId] = delegate;
}

std::shared_ptr<QVChatManagerDelegate> QVChatManager::delegateForSessionId(const std::string& sessionId) const {
  auto it = delegates_.find(sessionId);
  return it == delegates_.end() ? nullptr : it->second.lock();
}

// Answers only while the request is in flight. takeSend has removed the entry before a delegate
// hears of the reply, so asking from that callback gives an empty string.
std::string QVChatManager::sessionIdOfRequest(const WSQVBasePostPrivateMessageRequestModel& request) const {
  for (const auto& send : sends_) {
    if (send.request.get() == &request) return send.sessionId;
  }
  return {};
}

// ---- Sending ----------------------------------------------------------------------------------

void QVChatManager::postPMWithChatItemPersonIdInfo(const std::shared_ptr<QVPrivateMessageItem>& message,
                                                   const std::string& personId, const fnd::Value& info,
                                                   const std::string& sessionId) {
  fnd::assertMainThread();
  if (!message) return;
  std::shared_ptr<WSQVBasePostPrivateMessageRequestModel> request;
  if (message->type() == QVPrivateMessageItem::kTypeText) {
    auto text = std::make_shared<WSQVPostPrivateTextRequestModel>();
    text->setMessage(message->message());
    request = text;
  } else if (message->type() == QVPrivateMessageItem::kTypeImage) {
    auto image = std::make_shared<WSQVPostPrivateImageRequestModel>();
    image->setImage(message->originImage());
    request = image;
  } else {
    // Other types are dropped without a request, so no delegate is called for them.
    return;
  }
  request->setPersonId(personId);
  request->setDelegate(std::static_pointer_cast<QVChatManager>(shared_from_this()));
  request->setUserInfo(info);
  // The second element of info marks a resend: [x, true] is one, while a single element or a value
  // that is no array counts as a first send.
  const fnd::Array* pair = info.arrayPtr();
  const bool resend = pair && pair->size() > 1 && items::boolOf((*pair)[1]);
  // Both lists are filled before the load starts, so a reply that comes from within it still finds
  // its send.
  requestPool_.push_back(request);
  sends_.push_back({request, message, sessionId, resend});
  request->loadWithIsLoadingMore(false);
}

// Takes the send out of both lists, so a second reply to the same request finds nothing and is
// ignored. The returned Send holds the request, which stays alive for the delegate call.
std::optional<QVChatManager::Send> QVChatManager::takeSend(const WSBaseRequestModel* request) {
  auto it = std::find_if(sends_.begin(), sends_.end(), [&](const Send& s) { return s.request.get() == request; });
  if (it == sends_.end()) return std::nullopt;
  Send send = std::move(*it);
  sends_.erase(it);
  std::erase_if(requestPool_, [&](const auto& r) { return r.get() == request; });
  return send;
}

void QVChatManager::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::Value& results) {
  std::optional<Send> send = takeSend(caller.get());
  if (!send) return;
  // Delivered: a screen that is gone shows it on its next load.
  if (auto delegate = delegateForSessionId(send->sessionId))
    delegate->qvChatManagerDelegateCallerDidGetResults(send->request, results);
}

void QVChatManager::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                               const fnd::ErrorRef& error) {
  std::optional<Send> send = takeSend(caller.get());
  if (!send) return;
  // A living delegate takes over the failure entirely; nothing is stored here in that case.
  if (auto delegate = delegateForSessionId(send->sessionId)) {
    delegate->qvChatManagerDelegateCallerDidFailGetResultsWithError(send->request, error);
    return;
  }
  // No screen of the conversation is left to keep it: a first send that may
  // be tried again is kept here (a resent one is kept already).
  const bool fatal = error && NSErrorVeynWebService::isFatalError(*error);
  // A missing error counts as not fatal, so such a message is kept.
  if (!fatal && !send->resend) failpmAddPMItemSessionId(*send->message, send->sessionId);
}

// ---- Failed messages --------------------------------------------------------------------------

fnd::Array QVChatManager::failpmItemInfosWithSessionId(const std::string& sessionId) {
  fnd::Dictionary& table = failedPMItems();
  const fnd::Value& stored = table.get(sessionId);
  if (const fnd::Array* list = stored.arrayPtr()) return *list;
  // The empty list is set in memory only, without a save.
  table.set(sessionId, fnd::Array());
  return {};
}

// Replaces the conversation's whole list and writes the file; an empty list removes the key
// instead of being stored.
void QVChatManager::putBack(const std::string& sessionId, fnd::Array records) {
  fnd::Dictionary& table = failedPMItems();
  if (records.empty()) {
    table.remove(sessionId);
  } else {
    table.set(sessionId, std::move(records));
  }
  save();
}

// The reference points into the table, so use it before the table is changed again.
fnd::Array& QVChatManager::recordsOf(const std::string& sessionId) {
  fnd::Dictionary& table = failedPMItems();
  fnd::Value* stored = table.find(sessionId);
  if (!stored || !stored->mutableArray()) {
    // A key that is missing or holds no list (a damaged file) starts empty.
    table.set(sessionId, fnd::Array());
    stored = table.find(sessionId);
  }
  return *stored->mutableArray();
}

// Appends without looking for an equal record; the resend flag is what keeps a message sent again
// from being stored twice.
void QVChatManager::failpmAddPMItemSessionId(const QVPrivateMessageItem& message, const std::string& sessionId) {
  auto record = QVRXFailedPMItem::initWithPMItemSessionId(message, sessionId);
  // The record joins the table's own list: the conversation is not copied. The
  // file is an XML property list, which takes no append that leaves a whole,
  // readable file behind, so the one write of this change is the atomic
  // rewrite of the table.
  recordsOf(sessionId).push_back(record->infoDict());
  save();
}

// Records are matched by creation time alone, so the message must carry the createTime it was
// stored with.
void QVChatManager::failpmRemovePMItemSessionId(const QVPrivateMessageItem& message, const std::string& sessionId) {
  fnd::Dictionary& table = failedPMItems();
  fnd::Value* stored = table.find(sessionId);
  fnd::Array* records = stored ? stored->mutableArray() : nullptr;
  if (!records) return;  // nothing kept for the conversation: no change, no write
  auto it = std::find_if(records->begin(), records->end(), [&](const fnd::Value& entry) {
    auto record = QVHJBaseItem::itemWithDict<QVRXFailedPMItem>(entry);
    return record && record->createTime() == message.createTime();
  });
  if (it == records->end()) {
    // An empty list left by a read is not stored as a key.
    if (records->empty()) table.remove(sessionId);
    return;
  }
  records->erase(it);
  if (records->empty()) table.remove(sessionId);
  save();
}

std::vector<std::shared_ptr<QVPrivateMessageItem>> QVChatManager::failpmItemsWithSessionId(
    const std::string& sessionId) {
  // Called for its effect: it makes sure the key holds a list, so arrayPtr() below is not null.
  recordsOf(sessionId);
  // Held by a reference of its own: dropping unreadable records replaces the table's list.
  const fnd::Value held = failedPMItems().get(sessionId);
  const fnd::Array& records = *held.arrayPtr();
  auto cache = WSDownloadCache::getInstance();
  auto myself = WSQVAccountItem::getInstance()->myselfPersonItem();
  std::vector<std::shared_ptr<QVPrivateMessageItem>> readable;
  fnd::Array kept;
  bool dropped = false;
  for (const auto& entry : records) {
    auto record = QVHJBaseItem::itemWithDict<QVRXFailedPMItem>(entry);
    auto message = std::make_shared<QVPrivateMessageItem>();
    message->setFake(true);
    message->setSender(myself);
    // Without a person item for the account, the message still carries the sender's id.
    if (!myself) message->setSenderId(WSQVAccountItem::getInstance()->uid());
    if (record) {
      message->setQvId(record->qvId());
      message->setType(record->type());
      message->setMessage(record->text());
      message->setCreateTime(record->createTime());
      if (record->originalImageUrl()) message->setOriginImage(cache->imageWithUrl(*record->originalImageUrl()));
      if (record->fakeImageUrl()) message->setFakeImage(cache->imageWithUrl(*record->fakeImageUrl()));
    }
    // A record needs a text or a fake image to be shown; an original image alone is not enough. An
    // entry that could not be parsed has neither and is dropped.
    if (message->message() || message->fakeImage()) {
      readable.push_back(std::move(message));
      kept.push_back(entry);
    } else {
      dropped = true;
    }
  }
  // Writes only if something was dropped, so a plain read costs no file access. Of three records
  // with one unreadable, two are returned and the same two, unchanged and in order, are stored.
  if (dropped) putBack(sessionId, std::move(kept));
  return readable;
}
