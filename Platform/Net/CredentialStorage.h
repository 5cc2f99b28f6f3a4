// URLCredentialStorage: the process's credential store, by protection space.
//
// Session credentials live in memory; Permanent ones are also written to the
// keychain file (owner-only, never logged) and come back at the next launch.
// A space may name one default credential.
//
// Threading: every member is safe from any thread (one mutex).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Net/URLCredential.h"

namespace net {

class Keychain;

class URLCredentialStorage {
 public:
  static URLCredentialStorage& shared();

  // User name -> credential, for the space.
  std::map<std::string, URLCredentialRef> credentialsForProtectionSpace(const URLProtectionSpace& space) const;
  // Every space with its credentials.
  std::vector<std::pair<URLProtectionSpaceRef, std::map<std::string, URLCredentialRef>>> allCredentials() const;

  // Stores the credential for the space (a credential of persistence None is not kept).
  void setCredential(const URLCredentialRef& credential, const URLProtectionSpaceRef& space);
  // Removes the credential of that user from the space (and from the keychain).
  void removeCredential(const URLCredentialRef& credential, const URLProtectionSpaceRef& space);

  URLCredentialRef defaultCredentialForProtectionSpace(const URLProtectionSpace& space) const;
  // Stores the credential and makes it the space's default.
  void setDefaultCredential(const URLCredentialRef& credential, const URLProtectionSpaceRef& space);

  // The keychain the permanent credentials go to (default Keychain::shared()).
  void setKeychainForTesting(Keychain* keychain);
  // Forgets everything in memory; permanent credentials load again on next use.
  void resetForTesting();

 private:
  URLCredentialStorage();
  struct State;
  std::unique_ptr<State> state_;
  mutable std::recursive_mutex mutex_;
  void loadLocked() const;
};

}  // namespace net
