// Trust: evaluation of a server's certificate chain for TLS with a host name,
// against the system's roots or against anchors the caller adds.
//
// As on the platform, setting anchor certificates makes them the only trusted
// roots unless setAnchorCertificatesOnly(false) adds the system's roots back. A
// chain that is trusted gives TrustResult::Unspecified (4); Proceed (1) would
// mean the user confirmed it, which this stand-in never records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/Certificate.h"

namespace net {

enum class TrustResult : int {
  Invalid = 0,
  Proceed = 1,
  Confirm = 2,
  Deny = 3,
  Unspecified = 4,
  RecoverableTrustFailure = 5,
  FatalTrustFailure = 6,
  OtherError = 7,
};

inline constexpr int kErrSecSuccessStatus = 0;
inline constexpr int kErrSecParamStatus = -50;

class Trust {
 public:
  // A trust for the SSL server policy: the chain leaf first; hostName empty
  // means the name is not checked. nullptr for an empty chain.
  static std::shared_ptr<Trust> makeForSSL(std::vector<CertificateRef> chain, std::string hostName);

  // Returns an OSStatus (0, or -50 for an empty list).
  int setAnchorCertificates(std::vector<CertificateRef> anchors);
  void setAnchorCertificatesOnly(bool only) { anchorsOnly_ = only; }
  // Seconds since 1970 at which validity is checked (default: the system's
  // wall-clock time, as certificates are issued against it).
  void setVerifyDate(double date) { verifyDate_ = date; }

  // Evaluates: returns 0 (the evaluation ran) and the result; an error status
  // only when it could not run.
  int evaluate(TrustResult* result);
  // The OpenSSL verification error of the last evaluation (0 when trusted).
  int lastVerifyError() const { return lastError_; }

  const std::vector<CertificateRef>& certificates() const { return chain_; }
  const std::string& hostName() const { return host_; }

 private:
  Trust() = default;
  std::vector<CertificateRef> chain_;
  std::string host_;
  std::vector<CertificateRef> anchors_;
  bool anchorsSet_ = false;
  bool anchorsOnly_ = true;
  double verifyDate_ = 0;
  int lastError_ = 0;
};

using TrustRef = std::shared_ptr<Trust>;

// True when the result means the chain is trusted (Proceed or Unspecified).
inline bool trustResultIsTrusted(TrustResult r) { return r == TrustResult::Proceed || r == TrustResult::Unspecified; }

}  // namespace net
