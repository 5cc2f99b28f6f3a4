/*
 * Keeps credentials in a map from protection space key to entry, and mirrors the Permanent ones in
 * a keychain. The public calls that touch credentials take the mutex and run loadLocked first, so
 * the map is filled from the keychain before it is read or changed. Writes go to the map, then to
 * the keychain. A keychain account name is itself JSON text describing the space (and the user,
 * for credentials), so a load can rebuild the spaces from the account names alone. Defaults sit
 * under a second service, where the stored secret is the user name.
 */
#include "Platform/Net/CredentialStorage.h"

#include "Platform/Foundation/Json.h"
#include "Platform/Net/Keychain.h"
#include "Platform/Foundation/ResetHooks.h"

namespace net {

namespace {

// Keychain services of the permanent credentials and of the spaces' defaults.
constexpr const char* kCredentialService = "URLCredential";
constexpr const char* kDefaultService = "URLCredentialDefault";

// The text made from this value serves as a keychain account name, so storing and deleting must
// produce the same text for the same space. Changing a field here means entries written earlier
// are no longer found by name, and spaceFromValue must read the same fields.
fnd::Value spaceToValue(const URLProtectionSpace& s) {
  return fnd::Value::dict({{"host", fnd::Value(s.host())},
                           {"port", fnd::Value(s.port())},
                           {"protocol", fnd::Value(s.protocol())},
                           {"proxyType", fnd::Value(s.proxyType())},
                           {"realm", fnd::Value(s.realm())},
                           {"method", fnd::Value(s.authenticationMethod())},
                           {"proxy", fnd::Value(s.isProxy())}});
}

// Inverse of spaceToValue. The proxy flag picks the factory: a proxy space is rebuilt from
// proxyType, any other from protocol. Returns null when the value is not a dictionary, and
// loadLocked skips such accounts.
URLProtectionSpaceRef spaceFromValue(const fnd::Value& v) {
  if (!v.isDict()) return nullptr;
  int port = static_cast<int>(v["port"].int64Value());
  if (v["proxy"].boolValue()) {
    return URLProtectionSpace::makeProxy(v["host"].string(), port, v["proxyType"].string(), v["realm"].string(),
                                         v["method"].string());
  }
  return URLProtectionSpace::make(v["host"].string(), port, v["protocol"].string(), v["realm"].string(),
                                  v["method"].string());
}

// Space and user together name the account, so two users of one space get separate keychain
// entries.
std::string accountFor(const URLProtectionSpace& space, const std::string& user) {
  auto text = fnd::writeJsonPretty(fnd::Value::dict({{"space", spaceToValue(space)}, {"user", fnd::Value(user)}}));
  return text ? *text : std::string();
}

}  // namespace

// Everything here is guarded by the storage's mutex_.
struct URLCredentialStorage::State {
  struct Entry {
    URLProtectionSpaceRef space;
    std::map<std::string, URLCredentialRef> credentials;
    // A name rather than a credential: replacing that user's credential also changes what the
    // default lookup returns.
    std::string defaultUser;
    // Kept apart from defaultUser, so an empty user name can still be told from no default.
    bool hasDefault = false;
  };
  std::map<std::string, Entry> spaces;
  Keychain* keychain = nullptr;
  bool loaded = false;
  std::string loadedFrom;  // the keychain file the permanent credentials came from
  // Resolved at each use, so a keychain set for tests takes effect at once and null falls back to
  // the shared one.
  Keychain& kc() { return keychain ? *keychain : Keychain::shared(); }
};

URLCredentialStorage::URLCredentialStorage() : state_(std::make_unique<State>()) {}

// Never deleted, so the storage stays usable while other static objects are being destroyed at
// exit.
URLCredentialStorage& URLCredentialStorage::shared() {
  static URLCredentialStorage* s = new URLCredentialStorage();
  return *s;
}

// The caller must hold mutex_. It returns at once while the keychain path is the one last loaded
// from; a changed path drops the whole map, session credentials included, and reads again.
void URLCredentialStorage::loadLocked() const {
  Keychain& kc = state_->kc();
  std::string path = kc.filePath();
  if (state_->loaded && state_->loadedFrom == path) return;
  // A new app home: the session ones go with the old one.
  state_->spaces.clear();
  // Set before the keychain is read, so a failed read leaves an empty map and is not retried until
  // the path changes or a reset.
  state_->loaded = true;
  state_->loadedFrom = path;
  std::vector<std::string> accounts;
  if (kc.copyAccounts(kCredentialService, &accounts) == kErrSecSuccess) {
    for (const auto& account : accounts) {
      fnd::Value v = fnd::parseJson(account);
      auto space = spaceFromValue(v["space"]);
      const std::string* user = v["user"].stringPtr();
      fnd::Bytes secret;
      // An account that cannot be parsed, or whose secret cannot be read, is skipped without
      // stopping the load of the others.
      if (!space || !user || kc.copyGenericPassword(kCredentialService, account, &secret) != kErrSecSuccess) continue;
      auto& e = state_->spaces[space->key()];
      e.space = space;
      e.credentials[*user] =
          URLCredential::make(*user, std::string(secret.begin(), secret.end()), URLCredentialPersistence::Permanent);
    }
  }
  // Defaults must come second: they attach to entries the first pass built, and one whose space
  // has no loaded credential is dropped.
  if (kc.copyAccounts(kDefaultService, &accounts) == kErrSecSuccess) {
    for (const auto& account : accounts) {
      auto space = spaceFromValue(fnd::parseJson(account));
      fnd::Bytes user;
      if (!space || kc.copyGenericPassword(kDefaultService, account, &user) != kErrSecSuccess) continue;
      auto it = state_->spaces.find(space->key());
      if (it == state_->spaces.end()) continue;
      it->second.defaultUser.assign(user.begin(), user.end());
      it->second.hasDefault = true;
    }
  }
}

// Returns a copy, so the caller can go through it after the lock is released.
std::map<std::string, URLCredentialRef> URLCredentialStorage::credentialsForProtectionSpace(
    const URLProtectionSpace& space) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  auto it = state_->spaces.find(space.key());
  return it == state_->spaces.end() ? std::map<std::string, URLCredentialRef>() : it->second.credentials;
}

std::vector<std::pair<URLProtectionSpaceRef, std::map<std::string, URLCredentialRef>>>
URLCredentialStorage::allCredentials() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  std::vector<std::pair<URLProtectionSpaceRef, std::map<std::string, URLCredentialRef>>> out;
  for (const auto& [key, e] : state_->spaces) {
    // removeCredential can leave an entry with no credentials in the map; such spaces are not
    // reported.
    if (!e.credentials.empty()) out.emplace_back(e.space, e.credentials);
  }
  return out;
}

void URLCredentialStorage::setCredential(const URLCredentialRef& credential, const URLProtectionSpaceRef& space) {
  if (!credential || !space || credential->persistence() == URLCredentialPersistence::None) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  auto& e = state_->spaces[space->key()];
  e.space = space;
  auto old = e.credentials.find(credential->user());
  // Has to be read before the assignment below overwrites the old credential.
  bool wasPermanent = old != e.credentials.end() && old->second->persistence() >= URLCredentialPersistence::Permanent;
  e.credentials[credential->user()] = credential;
  if (!e.hasDefault) {
    // The first credential of a space is its default until another is named.
    e.defaultUser = credential->user();
    e.hasDefault = true;
  }
  Keychain& kc = state_->kc();
  std::string account = accountFor(*space, credential->user());
  if (credential->persistence() >= URLCredentialPersistence::Permanent) {
    kc.setGenericPassword(kCredentialService, account,
                          fnd::Bytes(credential->password().begin(), credential->password().end()));
  } else if (wasPermanent) {
    // A session credential has replaced a permanent one. Without this delete the old password
    // would come back at the next load.
    kc.deleteGenericPassword(kCredentialService, account);
  }
}

// Matches by user name only; the password is not compared. An unknown space or user returns before
// the keychain is touched.
void URLCredentialStorage::removeCredential(const URLCredentialRef& credential, const URLProtectionSpaceRef& space) {
  if (!credential || !space) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  auto it = state_->spaces.find(space->key());
  if (it == state_->spaces.end()) return;
  auto& e = it->second;
  if (e.credentials.erase(credential->user()) == 0) return;
  Keychain& kc = state_->kc();
  kc.deleteGenericPassword(kCredentialService, accountFor(*space, credential->user()));
  // No other user is promoted. The space has no default until one is named or the next
  // setCredential finds hasDefault false and takes its user.
  if (e.hasDefault && e.defaultUser == credential->user()) {
    e.hasDefault = false;
    e.defaultUser.clear();
    auto text = fnd::writeJsonPretty(spaceToValue(*space));
    if (text) kc.deleteGenericPassword(kDefaultService, *text);
  }
}

// Null when the space is unknown, has no default, or the default user has no credential in it.
URLCredentialRef URLCredentialStorage::defaultCredentialForProtectionSpace(const URLProtectionSpace& space) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loadLocked();
  auto it = state_->spaces.find(space.key());
  if (it == state_->spaces.end() || !it->second.hasDefault) return nullptr;
  auto c = it->second.credentials.find(it->second.defaultUser);
  return c == it->second.credentials.end() ? nullptr : c->second;
}

void URLCredentialStorage::setDefaultCredential(const URLCredentialRef& credential,
                                                const URLProtectionSpaceRef& space) {
  if (!credential || !space || credential->persistence() == URLCredentialPersistence::None) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Locks mutex_ a second time, which works because it is recursive. This call also loads the map
  // and creates the entry used below.
  setCredential(credential, space);
  auto& e = state_->spaces[space->key()];
  e.defaultUser = credential->user();
  e.hasDefault = true;
  // Only a permanent credential has its default recorded for the next launch; a session one is the
  // default in memory alone.
  if (credential->persistence() >= URLCredentialPersistence::Permanent) {
    auto text = fnd::writeJsonPretty(spaceToValue(*space));
    if (text) {
      state_->kc().setGenericPassword(kDefaultService, *text,
                                      fnd::Bytes(credential->user().begin(), credential->user().end()));
    }
  }
}

// The pointer is not owned and must outlive its use here; null goes back to the shared keychain.
// Clearing loaded forces a reload even if both keychains have the same path.
void URLCredentialStorage::setKeychainForTesting(Keychain* keychain) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_->keychain = keychain;
  state_->spaces.clear();
  state_->loaded = false;
}

// Keeps the keychain chosen for tests; only the loaded contents are forgotten.
void URLCredentialStorage::resetForTesting() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  state_->spaces.clear();
  state_->loaded = false;
}

}  // namespace net

// Back to the first state between tests.
RUXI_RESET_HOOK(SharedCredentialStorage, 0) { net::URLCredentialStorage::shared().resetForTesting(); }
