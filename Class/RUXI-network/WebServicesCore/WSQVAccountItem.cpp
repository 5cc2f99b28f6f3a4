/*
 * Moves the account's values between typed accessors and their stores. Strings, dates and counters
 * pass through small helpers over the user defaults, while the access token tries the keychain
 * first and falls back to a defaults entry. The user's person item is built lazily from the Person
 * row, held in memory, and copied back by updateMyselfInfo2DB(). reset() has to clear all of these
 * together with the response caches, because the held item is not checked against the current user
 * id.
 */
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonItemWrapper.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Net/Keychain.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

namespace {

fnd::UserDefaults& accountDefaults() { return fnd::UserDefaults::standard(); }

// A stored value of another type reads as nullopt, just like a missing key, so callers need no
// type check of their own.
WSQVAccountItem::OptString readAccountString(const char* key) {
  fnd::Value v = accountDefaults().objectForKey(key);
  if (!v.isString()) return std::nullopt;
  return v.string();
}

void writeObject(const fnd::Value& v, const char* key) {
  accountDefaults().setObject(v, key);
  accountDefaults().synchronize();
}

void writeString(const WSQVAccountItem::OptString& v, const char* key) {
  writeObject(v ? fnd::Value(*v) : fnd::Value(), key);
}

// Accepts date values only, which is what writeDate() stores; a plain number under the same key
// would read as nullopt.
WSQVAccountItem::OptDate readDate(const char* key) {
  fnd::Value v = accountDefaults().objectForKey(key);
  if (!v.isDate()) return std::nullopt;
  return v.dateValue();
}

void writeDate(const WSQVAccountItem::OptDate& v, const char* key) {
  writeObject(v ? fnd::Value::date(*v) : fnd::Value(), key);
}

// The plain integer result has no absent state, so unlike the strings and dates a counter cannot
// tell its caller that the key is missing.
int64_t readInteger(const char* key) { return accountDefaults().integerForKey(key); }

void writeInteger(int64_t v, const char* key) {
  accountDefaults().setInteger(v, key);
  accountDefaults().synchronize();
}

// Maps an absent string to a nil value, both for the defaults and for the columns of the Person
// row.
fnd::Value accountValueOf(const WSQVAccountItem::OptString& s) { return s ? fnd::Value(*s) : fnd::Value(); }

}  // namespace

// The function-local static is built on the first call, and the language makes that construction
// happen once even if two threads arrive together.
std::shared_ptr<WSQVAccountItem> WSQVAccountItem::getInstance() {
  static const auto instance = std::make_shared<WSQVAccountItem>();
  return instance;
}

// ---- Access token (keychain) ----

WSQVAccountItem::OptString WSQVAccountItem::accessToken() const {
  // The keychain is asked first, so a leftover defaults entry cannot override a newer token. Any
  // status other than success, not just a missing item, leads on to the defaults.
  auto& keychain = net::Keychain::shared();
  fnd::Bytes secret;
  if (keychain.copyGenericPassword(kKeychainService, kAccessTokenKey, &secret) == net::kErrSecSuccess) {
    return std::string(secret.begin(), secret.end());
  }
  // A token left in the defaults file by an older build moves to the keychain.
  if (auto plain = readAccountString(kAccessTokenKey)) {
    // The defaults entry goes only after the keychain has accepted the token. If the keychain
    // refuses, the entry stays, the token is still returned, and the next read tries the move
    // again.
    if (keychain.setGenericPassword(kKeychainService, kAccessTokenKey, fnd::Bytes(plain->begin(), plain->end())) ==
        net::kErrSecSuccess) {
      writeObject(fnd::Value(), kAccessTokenKey);
    }
    return plain;
  }
  return std::nullopt;
}

// Both stores must change together: if only the keychain item were deleted at sign-out,
// accessToken() would find the old defaults entry and the user would appear signed in again.
void WSQVAccountItem::setAccessToken(const OptString& token) {
  auto& keychain = net::Keychain::shared();
  if (token) {
    keychain.setGenericPassword(kKeychainService, kAccessTokenKey, fnd::Bytes(token->begin(), token->end()));
  } else {
    keychain.deleteGenericPassword(kKeychainService, kAccessTokenKey);
  }
  // Looking first spares a write and a synchronise in the usual case, where no such entry exists.
  if (!accountDefaults().objectForKey(kAccessTokenKey).isNil()) writeObject(fnd::Value(), kAccessTokenKey);
}

// ---- Values in the user defaults ----

WSQVAccountItem::OptString WSQVAccountItem::uid() const { return readAccountString("WSUid"); }
// Calls the defaults directly instead of writeString(), because that helper drops the result of
// setObject() and the refusal has to be seen here.
void WSQVAccountItem::setUid(const OptString& v) {
  // An id the defaults cannot hold (a NUL byte) must not leave the previous
  // user's id in place: the key is removed and the session reads signed out.
  if (!accountDefaults().setObject(accountValueOf(v), "WSUid")) accountDefaults().removeObject("WSUid");
  accountDefaults().synchronize();
}
WSQVAccountItem::OptString WSQVAccountItem::apnToken() const { return readAccountString("WSAPNToken"); }
void WSQVAccountItem::setApnToken(const OptString& v) { writeString(v, "WSAPNToken"); }
WSQVAccountItem::OptString WSQVAccountItem::latestFeedId() const { return readAccountString("WSLatestFeedId"); }
void WSQVAccountItem::setLatestFeedId(const OptString& v) { writeString(v, "WSLatestFeedId"); }
WSQVAccountItem::OptString WSQVAccountItem::latestLikeFeedId() const { return readAccountString("WSLatestLikeFeedId"); }
void WSQVAccountItem::setLatestLikeFeedId(const OptString& v) { writeString(v, "WSLatestLikeFeedId"); }
WSQVAccountItem::OptString WSQVAccountItem::latestRssUpdateTime() const {
  return readAccountString("WSLatestRssUpdateTime");
}
void WSQVAccountItem::setLatestRssUpdateTime(const OptString& v) { writeString(v, "WSLatestRssUpdateTime"); }
// The key strings are the storage format. They must stay exactly as spelled, odd spellings
// included, or values already stored on a device are no longer found.
WSQVAccountItem::OptDate WSQVAccountItem::tokenRecievedDate() const { return readDate("WSTokenRecievedDate"); }
void WSQVAccountItem::setTokenRecievedDate(const OptDate& v) { writeDate(v, "WSTokenRecievedDate"); }
WSQVAccountItem::OptDate WSQVAccountItem::lastUseDate() const { return readDate("WSLastUseDate"); }
void WSQVAccountItem::setLastUseDate(const OptDate& v) { writeDate(v, "WSLastUseDate"); }
WSQVAccountItem::OptDate WSQVAccountItem::lastCleanDate() const { return readDate("WSLastCleanCachDate"); }
void WSQVAccountItem::setLastCleanDate(const OptDate& v) { writeDate(v, "WSLastCleanCachDate"); }

int64_t WSQVAccountItem::postCount() const { return readInteger("WSPostCount"); }
void WSQVAccountItem::setPostCount(int64_t v) { writeInteger(v, "WSPostCount"); }
int64_t WSQVAccountItem::likeCount() const { return readInteger("WSLikeCount"); }
void WSQVAccountItem::setLikeCount(int64_t v) { writeInteger(v, "WSLikeCount"); }
int64_t WSQVAccountItem::followerMessageCount() const { return readInteger("WSFollowerMessageCount"); }
void WSQVAccountItem::setFollowerMessageCount(int64_t v) { writeInteger(v, "WSFollowerMessageCount"); }
int64_t WSQVAccountItem::albumFavorCount() const { return readInteger("WSAlbumFavorCount"); }
void WSQVAccountItem::setAlbumFavorCount(int64_t v) { writeInteger(v, "WSAlbumFavorCount"); }
int64_t WSQVAccountItem::albumCount() const { return readInteger("WSAlbumCount"); }
void WSQVAccountItem::setAlbumCount(int64_t v) { writeInteger(v, "WSAlbumCount"); }
int64_t WSQVAccountItem::balance() const { return readInteger("WSBalance"); }
void WSQVAccountItem::setBalance(int64_t v) { writeInteger(v, "WSBalance"); }
int64_t WSQVAccountItem::receivedGiftCount() const { return readInteger("WSReceivedGiftCount"); }
void WSQVAccountItem::setReceivedGiftCount(int64_t v) { writeInteger(v, "WSReceivedGiftCount"); }
// This key and the next carry no WS prefix, unlike the other counters; adding one would lose the
// stored counts.
int64_t WSQVAccountItem::photoTemplateCount() const { return readInteger("photoTemplateCount"); }
void WSQVAccountItem::setPhotoTemplateCount(int64_t v) { writeInteger(v, "photoTemplateCount"); }
int64_t WSQVAccountItem::publishAddTagTimes() const { return readInteger("publishAddTagTimes"); }
void WSQVAccountItem::setPublishAddTagTimes(int64_t v) { writeInteger(v, "publishAddTagTimes"); }

// ---- Session ----

bool WSQVAccountItem::isLoggedIn() const { return accessToken().has_value(); }

// An absent id never matches, even when no user id is stored: two missing ids do not make a person
// the user.
bool WSQVAccountItem::isMyselfPersonId(const OptString& personId) {
  if (!personId) return false;
  auto uid = getInstance()->uid();
  return uid && *uid == *personId;
}

// Without a user id the held item is returned as it is, and the database is not touched. With one,
// the first call builds the item and later calls return the same object, so whoever changes the
// user must also drop the item, as reset() does.
std::shared_ptr<QVPersonItem> WSQVAccountItem::myselfPersonItem() {
  if (!uid()) return myselfPersonItem_;
  if (myselfPersonItem_) return myselfPersonItem_;

  auto row = DatabaseManager::getInstance()->myselfPerson();
  auto item = std::make_shared<QVPersonItem>();
  // Held before it is filled, so a call back into this method during the setters below would get
  // this object and not build a second one.
  myselfPersonItem_ = item;
  item->setQvId(items::stringOf(row->qvId()));
  item->setName(items::stringOf(row->name()));
  item->setSignature(items::stringOf(row->signature()));
  item->setAvatarUrlL(items::stringOf(row->avatarUrlL()));
  item->setAvatarUrlM(items::stringOf(row->avatarUrlM()));
  item->setAvatarUrlS(items::stringOf(row->avatarUrlS()));
  item->setBgUrl(items::stringOf(row->bgUrl()));
  item->setFollowed(row->followed().boolValue());
  item->setBlocked(row->blocked().boolValue());
  item->setBlocking(row->blocking().boolValue());
  item->setVerifiedByWeibo(row->verifiedByWeibo().boolValue());
  item->setVerifiedByQQWeibo(row->verifiedByQQWeibo().boolValue());
  item->setVerifiedReasonByWeibo(items::stringOf(row->verifiedReasonByWeibo()));
  item->setVerifiedReasonByQQWeibo(items::stringOf(row->verifiedReasonByQQWeibo()));
  item->setMobile(items::stringOf(row->mobile()));
  item->setFollowerCount(static_cast<int32_t>(row->followerCount().int64Value()));
  item->setFollowingCount(static_cast<int32_t>(row->followingCount().int64Value()));
  // The value is cut to 32 bits and sign-extended before it becomes unsigned: 3 stays 3, while -1
  // becomes the largest 64-bit value. updateMyselfInfo2DB() casts back to signed, so -1 is written
  // as -1 again.
  item->setRegisterSource(
      static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(row->registerSource().int64Value()))));
  item->setTotalPlayedCount(row->totalPlayedCount().int64Value());

  // The assignment replaces a wrapper already registered under this id. An item without an id has
  // no key and stays unregistered.
  if (item->qvId()) {
    // Later replies about the user then update this very object.
    QVPersonItemFactory::getInstance()->personItemWrappersDict()[*item->qvId()] =
        std::make_shared<QVPersonItemWrapper>(item);
  }
  return item;
}

// Overwrites the listed columns from the item, so a change made to the row alone is lost here
// unless the item has it too. The item may itself be built from the row by the call below. Nothing
// is committed until the last line.
void WSQVAccountItem::updateMyselfInfo2DB() {
  auto manager = DatabaseManager::getInstance();
  auto row = manager->myselfPerson();
  auto item = myselfPersonItem();
  // As with a message to nil, a missing item writes empty values.
  QVPersonItem empty;
  const QVPersonItem& p = item ? *item : empty;
  row->setQvId(accountValueOf(p.qvId()));
  row->setName(accountValueOf(p.name()));
  row->setSignature(accountValueOf(p.signature()));
  row->setAvatarUrlL(accountValueOf(p.avatarUrlL()));
  row->setAvatarUrlM(accountValueOf(p.avatarUrlM()));
  row->setAvatarUrlS(accountValueOf(p.avatarUrlS()));
  row->setBgUrl(accountValueOf(p.bgUrl()));
  row->setFollowed(p.followed());
  row->setBlocked(p.blocked());
  row->setBlocking(p.blocking());
  row->setVerifiedByWeibo(p.verifiedByWeibo());
  row->setVerifiedByQQWeibo(p.verifiedByQQWeibo());
  row->setVerifiedReasonByWeibo(accountValueOf(p.verifiedReasonByWeibo()));
  row->setVerifiedReasonByQQWeibo(accountValueOf(p.verifiedReasonByQQWeibo()));
  row->setMobile(accountValueOf(p.mobile()));
  row->setFollowerCount(p.followerCount());
  row->setFollowingCount(p.followingCount());
  row->setRegisterTime(p.registerTime() ? fnd::Value::date(*p.registerTime()) : fnd::Value());
  row->setRegisterSource(static_cast<int64_t>(p.registerSource()));
  row->setTotalPlayedCount(p.totalPlayedCount());
  manager->commitDatabase();
}

// Leaves the keychain, the defaults and the database alone, so with a user id stored the next
// myselfPersonItem() builds a new item from the row.
void WSQVAccountItem::resetMemoryForTesting() {
  editorInfoArray_ = fnd::Value();
  editorTags_ = fnd::Value();
  webTicketRequestModel_ = nullptr;
  myselfPersonItem_.reset();
}

// The token goes first, since isLoggedIn() depends on it alone. The other keys are changed
// directly and synchronised once, where the setters would synchronise after each key.
void WSQVAccountItem::reset() {
  setAccessToken(std::nullopt);
  for (const char* key :
       {"WSUid", "WSLatestFeedId", "WSLatestLikeFeedId", "WSLatestRssUpdateTime", "WSTokenRecievedDate"}) {
    accountDefaults().removeObject(key);
  }
  accountDefaults().setInteger(0, "WSBalance");
  accountDefaults().synchronize();
  auto manager = DatabaseManager::getInstance();
  manager->deleteAllObjects(Person::kEntityName);
  manager->commitDatabase();
  // If the item were kept, myselfPersonItem() would hand the previous user's item to the next one,
  // as it returns a held item without comparing ids.
  myselfPersonItem_.reset();
  // Stored replies belong to the user who fetched them (the cache is keyed by
  // URL alone): the next user's cache-first loads must not find them.
  if (auto cache = NQHTTPRequest::defaultCache()) {
    // Each call clears one storage policy, so both are needed to empty the cache.
    cache->clearCachedResponsesForStoragePolicy(NQCacheStoragePermanent);
    cache->clearCachedResponsesForStoragePolicy(NQCacheStorageSession);
  }
}

// The first entry with the name decides, even against a later duplicate: if the first entry for a
// tag disallows and a second allows, the answer is false. Information that is not an array, such
// as none set yet, also gives false.
bool WSQVAccountItem::canEditWithTag(const std::string& tagName) const {
  const fnd::Array* entries = editorInfoArray_.arrayPtr();
  if (!entries) return false;
  for (const auto& entry : *entries) {
    fnd::Value name = NSDictionaryTools::objectForSafeKey(entry, "name");
    if (name.isString() && name.string() == tagName) {
      return NSDictionaryTypes::boolValueForKey(entry, "summaryAllowed");
    }
  }
  return false;
}

// What the account keeps in memory; its stored part lives in the test's home.
RUXI_RESET_HOOK(WSQVAccountItemMemory, 0) { WSQVAccountItem::getInstance()->resetMemoryForTesting(); }
