#include "Platform/Net/URLAuthenticationChallenge.h"

namespace net {

URLAuthenticationChallenge::URLAuthenticationChallenge(URLProtectionSpaceRef space, TrustRef serverTrust)
    : space_(std::move(space)), trust_(std::move(serverTrust)) {}

void URLAuthenticationChallenge::answer(Disposition d, URLCredentialRef credential) {
  if (disposition_ != Disposition::None) return;
  disposition_ = d;
  credential_ = std::move(credential);
}

void URLAuthenticationChallenge::useCredential(URLCredentialRef credential) {
  // A missing credential is no answer the server could be trusted with.
  if (!credential) {
    answer(Disposition::ContinueWithoutCredential, nullptr);
    return;
  }
  answer(Disposition::UseCredential, std::move(credential));
}

void URLAuthenticationChallenge::continueWithoutCredential() {
  answer(Disposition::ContinueWithoutCredential, nullptr);
}

void URLAuthenticationChallenge::performDefaultHandling() { answer(Disposition::PerformDefaultHandling, nullptr); }

void URLAuthenticationChallenge::cancel() { answer(Disposition::Cancel, nullptr); }

bool URLAuthenticationChallenge::acceptsServer() const {
  switch (disposition_) {
    case Disposition::UseCredential: return credential_ != nullptr;
    case Disposition::Cancel: return false;
    case Disposition::None:
    case Disposition::ContinueWithoutCredential:
    case Disposition::PerformDefaultHandling: break;
  }
  if (!trust_) return false;
  // The default evaluation runs on a trust of its own: the delegate may have
  // changed the anchors of the one it was handed.
  auto fresh = Trust::makeForSSL(trust_->certificates(), trust_->hostName());
  TrustResult result = TrustResult::Invalid;
  return fresh && fresh->evaluate(&result) == kErrSecSuccessStatus && trustResultIsTrusted(result);
}

URLCredentialRef URLAuthenticationChallenge::credentialForTrust(const TrustRef& trust) {
  if (!trust) return nullptr;
  return URLCredential::make(trust->hostName(), "", URLCredentialPersistence::ForSession);
}

}  // namespace net
