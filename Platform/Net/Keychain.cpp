/*
 * Keeps passwords and certificates in memory and mirrors them to one JSON file, with binary data
 * as base64. Each operation on items takes the mutex, calls loadLocked to make sure the lists
 * belong to the current path, then searches or changes them; changes go out through saveLocked,
 * which rewrites the whole file. setFilePath and reload only mark the lists stale, so the next
 * operation reads the file.
 */
#include "Platform/Net/Keychain.h"

#include <cstdio>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Net/SecretFile.h"

namespace net {

// Guarded by Keychain's mutex_. It sits behind a pointer, so const members such as loadLocked can
// fill it.
struct Keychain::State {
  struct Password {
    std::string service;
    std::string account;
    fnd::Bytes secret;
  };
  struct CertificateItem {
    std::string label;
    fnd::Bytes der;
  };
  std::string file;  // "" = the default in the app home
  bool loaded = false;
  std::string loadedFrom;  // a new app home means another keychain
  std::vector<Password> passwords;
  std::vector<CertificateItem> certificates;
};

namespace {

std::string defaultKeychainFile() { return fnd::AppHome::root() + "/Library/Keychains/keychain.json"; }

}  // namespace

Keychain::Keychain() : state_(std::make_unique<State>()) {}

Keychain::Keychain(std::string filePath) : state_(std::make_unique<State>()) { state_->file = std::move(filePath); }

Keychain::~Keychain() = default;

// Allocated once and never deleted, so it stays usable while other static objects are destroyed at
// exit.
Keychain& Keychain::shared() {
  static Keychain* k = new Keychain();
  return *k;
}

// The caller must hold mutex_. The lists are reused only while the path matches loadedFrom: if
// they came from one app home and the root then changes, the default path differs and the new file
// is read.
bool Keychain::loadLocked() const {
  std::string path = state_->file.empty() ? defaultKeychainFile() : state_->file;
  if (state_->loaded && state_->loadedFrom == path) return true;
  // Set before reading, so a path that gives no bytes counts as loaded with empty lists and is not
  // read again on each call.
  state_->loaded = true;
  state_->loadedFrom = path;
  state_->passwords.clear();
  state_->certificates.clear();
  auto bytes = readSecretFile(path);
  if (!bytes) return true;
  fnd::Value root = fnd::parseJson(*bytes);
  if (!root.isDict()) {
    // Keep a damaged file aside rather than writing over it.
    std::rename(path.c_str(), (path + ".damaged").c_str());
    return false;
  }
  if (const fnd::Array* list = root["genericPasswords"].arrayPtr()) {
    for (const auto& v : *list) {
      auto secret = fnd::base64Decode(v["secret"].string());
      // Mirrors addGenericPassword, which refuses an empty service; an empty account is allowed.
      if (!secret || v["service"].string().empty()) continue;
      state_->passwords.push_back({v["service"].string(), v["account"].string(), *secret});
    }
  }
  if (const fnd::Array* list = root["certificates"].arrayPtr()) {
    for (const auto& v : *list) {
      auto der = fnd::base64Decode(v["der"].string());
      if (!der || der->empty()) continue;
      state_->certificates.push_back({v["label"].string(), *der});
    }
  }
  return true;
}

// The caller must hold mutex_ and have called loadLocked, because the file is replaced by exactly
// what the lists hold. If the JSON text cannot be made, it returns before touching the file.
int Keychain::saveLocked() const {
  fnd::Array passwords;
  for (const auto& p : state_->passwords) {
    passwords.push_back(fnd::Value::dict({{"service", fnd::Value(p.service)},
                                          {"account", fnd::Value(p.account)},
                                          {"secret", fnd::Value(fnd::base64Encode(p.secret))}}));
  }
  fnd::Array certificates;
  for (const auto& c : state_->certificates) {
    certificates.push_back(
        fnd::Value::dict({{"label", fnd::Value(c.label)}, {"der", fnd::Value(fnd::base64Encode(c.der))}}));
  }
  auto text = fnd::writeJsonPretty(fnd::Value::dict({{"version", fnd::Value(1)},
                                                     {"genericPasswords", fnd::Value(std::move(passwords))},
                                                     {"certificates", fnd::Value(std::move(certificates))}}));
  if (!text) return kErrSecIO;
  std::string path = state_->file.empty() ? defaultKeychainFile() : state_->file;
  return writeSecretFile(path, fnd::Bytes(text->begin(), text->end())) ? kErrSecSuccess : kErrSecIO;
}

int Keychain::addGenericPassword(const std::string& service, const std::string& account, const fnd::Bytes& secret) {
  if (service.empty()) return kErrSecParam;
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  // Service and account together form the key, so one service can hold several accounts, but a
  // repeated pair is refused and its secret left as it was.
  for (const auto& p : state_->passwords) {
    if (p.service == service && p.account == account) return kErrSecDuplicateItem;
  }
  state_->passwords.push_back({service, account, secret});
  int status = saveLocked();
  // The new item is last, so pop_back removes just that one and memory again matches what was
  // there before the call.
  if (status != kErrSecSuccess) state_->passwords.pop_back();
  return status;
}

int Keychain::updateGenericPassword(const std::string& service, const std::string& account, const fnd::Bytes& secret) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  for (auto& p : state_->passwords) {
    if (p.service == service && p.account == account) {
      fnd::Bytes old = p.secret;
      p.secret = secret;
      int status = saveLocked();
      if (status != kErrSecSuccess) p.secret = old;
      return status;
    }
  }
  return kErrSecItemNotFound;
}

// Takes no lock itself, since both calls lock mutex_, which is not recursive. An empty service
// finds nothing to update and ends as kErrSecParam from the add.
int Keychain::setGenericPassword(const std::string& service, const std::string& account, const fnd::Bytes& secret) {
  int status = updateGenericPassword(service, account, secret);
  return status == kErrSecItemNotFound ? addGenericPassword(service, account, secret) : status;
}

// A null secret pointer makes this a plain existence test. When nothing matches, *secret is left
// untouched.
int Keychain::copyGenericPassword(const std::string& service, const std::string& account, fnd::Bytes* secret) const {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  for (const auto& p : state_->passwords) {
    if (p.service == service && p.account == account) {
      if (secret) *secret = p.secret;
      return kErrSecSuccess;
    }
  }
  return kErrSecItemNotFound;
}

int Keychain::deleteGenericPassword(const std::string& service, const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  for (auto it = state_->passwords.begin(); it != state_->passwords.end(); ++it) {
    if (it->service == service && it->account == account) {
      auto kept = *it;
      // erase returns the position after the removed item, and inserting there restores the old
      // order. With items A, B, C and a failed save on deleting B, pos points at C, so B goes back
      // between A and C. The copy is taken first because erase destroys the element.
      auto pos = state_->passwords.erase(it);
      int status = saveLocked();
      if (status != kErrSecSuccess) state_->passwords.insert(pos, kept);
      return status;
    }
  }
  return kErrSecItemNotFound;
}

int Keychain::copyAccounts(const std::string& service, std::vector<std::string>* accounts) const {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  std::vector<std::string> out;
  for (const auto& p : state_->passwords) {
    if (p.service == service) out.push_back(p.account);
  }
  // Written even when nothing matches, so the caller's vector is then emptied.
  if (accounts) *accounts = out;
  return out.empty() ? kErrSecItemNotFound : kErrSecSuccess;
}

int Keychain::addCertificate(const Certificate& certificate, const std::string& label) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  for (const auto& c : state_->certificates) {
    // Equality is by DER bytes alone; the same certificate under another label is still a
    // duplicate.
    if (c.der == certificate.der()) return kErrSecDuplicateItem;
  }
  state_->certificates.push_back({label.empty() ? certificate.subjectSummary() : label, certificate.der()});
  int status = saveLocked();
  if (status != kErrSecSuccess) state_->certificates.pop_back();
  return status;
}

int Keychain::copyAllCertificates(std::vector<CertificateRef>* certificates) const {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  std::vector<CertificateRef> out;
  for (const auto& c : state_->certificates) {
    // Stored bytes that do not parse as a certificate are passed over. If none parse, the result
    // is kErrSecItemNotFound even though items exist.
    if (auto cert = Certificate::fromDER(c.der)) out.push_back(cert);
  }
  if (certificates) *certificates = out;
  return out.empty() ? kErrSecItemNotFound : kErrSecSuccess;
}

int Keychain::deleteCertificate(const Certificate& certificate) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  for (auto it = state_->certificates.begin(); it != state_->certificates.end(); ++it) {
    if (it->der == certificate.der()) {
      state_->certificates.erase(it);
      return saveLocked();
    }
  }
  return kErrSecItemNotFound;
}

void Keychain::setFilePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_->file = path;
  state_->loaded = false;
}

// Works out the default anew on each call, so it follows the app home without loading the file.
std::string Keychain::filePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->file.empty() ? defaultKeychainFile() : state_->file;
}

void Keychain::reload() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_->loaded = false;
}

}  // namespace net

// The keychain file follows the app home unless a test chose one.
RUXI_RESET_HOOK(SharedKeychain, 0) { net::Keychain::shared().setFilePath(""); }
