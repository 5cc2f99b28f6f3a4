// URLAuthenticationChallenge: what a URL connection asks its delegate while a
// TLS handshake runs: whether to trust the server's certificate chain
// (authentication method kAuthenticationMethodServerTrust).
//
// The delegate answers before its callback returns, with one of the sender's
// operations. For a server-trust challenge:
//   useCredential(any credential)   trust the server (credentialForTrust(trust))
//   performDefaultHandling()        trusted only when the chain evaluates as
//                                   trusted for the host against the system's roots
//   continueWithoutCredential()     the same as the default handling: a server
//                                   that does not evaluate as trusted is refused
//   cancel()                        refused; the connection fails as cancelled
// No answer counts as the default handling.
//
// Threading: made and answered on the connection's loop.
#pragma once

#include <memory>
#include <string>

#include "Platform/Net/Trust.h"
#include "Platform/Net/URLCredential.h"

namespace net {

class URLAuthenticationChallenge {
 public:
  enum class Disposition { None, UseCredential, ContinueWithoutCredential, PerformDefaultHandling, Cancel };

  URLAuthenticationChallenge(URLProtectionSpaceRef space, TrustRef serverTrust);

  const URLProtectionSpace& protectionSpace() const { return *space_; }
  const URLProtectionSpaceRef& protectionSpaceRef() const { return space_; }
  // The chain the server sent, for its host; nil for other kinds of challenge.
  const TrustRef& serverTrust() const { return trust_; }
  int previousFailureCount() const { return 0; }

  // ---- The sender's answers (the first one counts) ----
  void useCredential(URLCredentialRef credential);
  void continueWithoutCredential();
  void performDefaultHandling();
  void cancel();

  Disposition disposition() const { return disposition_; }
  const URLCredentialRef& credential() const { return credential_; }

  // Whether the connection goes on: the answer applied to the trust.
  bool acceptsServer() const;

  // A credential that stands for a trusted server chain.
  static URLCredentialRef credentialForTrust(const TrustRef& trust);

 private:
  void answer(Disposition d, URLCredentialRef credential);

  URLProtectionSpaceRef space_;
  TrustRef trust_;
  Disposition disposition_ = Disposition::None;
  URLCredentialRef credential_;
};

}  // namespace net
