// Keychain: the program's secret store. Items are generic passwords (by service
// and account) and certificates, kept in one owner-only file (0600, in an
// owner-only folder) of the app home, Library/Keychains/keychain.json, apart
// from the user defaults. Nothing here logs a secret, and description texts
// never show one.
//
// Status codes are the platform's OSStatus values.
//
// Threading: every member is safe from any thread (one mutex). Each change is
// written to the file at once (atomically: temporary file, then rename).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Net/Certificate.h"

namespace net {

inline constexpr int kErrSecSuccess = 0;
inline constexpr int kErrSecParam = -50;
inline constexpr int kErrSecIO = -36;
inline constexpr int kErrSecDuplicateItem = -25299;
inline constexpr int kErrSecItemNotFound = -25300;
inline constexpr int kErrSecDecode = -26275;

class Keychain {
 public:
  // The program's keychain in the app home.
  static Keychain& shared();
  // A keychain kept in the given file (tests).
  explicit Keychain(std::string filePath);
  ~Keychain();

  // ---- Generic passwords ----
  int addGenericPassword(const std::string& service, const std::string& account, const fnd::Bytes& secret);
  int updateGenericPassword(const std::string& service, const std::string& account, const fnd::Bytes& secret);
  // Adds or replaces.
  int setGenericPassword(const std::string& service, const std::string& account, const fnd::Bytes& secret);
  int copyGenericPassword(const std::string& service, const std::string& account, fnd::Bytes* secret) const;
  int deleteGenericPassword(const std::string& service, const std::string& account);
  // The accounts of a service, in the order they were added.
  int copyAccounts(const std::string& service, std::vector<std::string>* accounts) const;

  // ---- Certificates ----
  // kErrSecDuplicateItem when an equal certificate is held.
  int addCertificate(const Certificate& certificate, const std::string& label = {});
  // Every certificate item; kErrSecItemNotFound when there is none.
  int copyAllCertificates(std::vector<CertificateRef>* certificates) const;
  int deleteCertificate(const Certificate& certificate);

  // The file; "" for shared() restores the default path in the app home.
  void setFilePath(const std::string& path);
  std::string filePath() const;
  // Forgets the in-memory items; the file is read again on next use.
  void reload();

 private:
  Keychain();
  struct State;
  std::unique_ptr<State> state_;
  mutable std::mutex mutex_;
  bool loadLocked() const;
  int saveLocked() const;
};

}  // namespace net
