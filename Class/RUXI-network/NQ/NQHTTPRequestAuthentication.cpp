// Answering a server's 401 or a proxy's 407: where credentials come from (the
// URL, the request, the session stores, the keychain, the delegate), applying
// them through the authentication objects, retrying, remembering what worked
// and giving up.
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequestState.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/HTTPReadStream.h"
#include "Platform/Net/URLCredential.h"

namespace {

constexpr const char* kApplyFailedText = "Failed to apply credentials to request";
constexpr const char* kApplyProxyFailedText = "Failed to apply proxy credentials to request";
constexpr const char* kNoAuthenticationObjectText = "Failed to get authentication object from response headers";

const fnd::ErrorRef& authenticationError() { return nq::sharedError(NQErrorAuthenticationNeeded); }

// A user name of the form DOMAIN\name, with exactly one backslash.
bool splitDomainUser(const std::string& user, std::string* domain, std::string* name) {
  size_t first = user.find('\\');
  if (first == std::string::npos || user.find('\\', first + 1) != std::string::npos) return false;
  *domain = user.substr(0, first);
  *name = user.substr(first + 1);
  return true;
}

// The credentials found for a challenge: nil without both a user and a
// password. A scheme that asks for an account domain gets one: the request's
// own domain, else the DOMAIN of a DOMAIN\name user (the user becoming the
// name), else the fallback.
NQCredentials makeCredentials(const std::shared_ptr<net::HTTPAuthentication>& authentication, std::string user,
                              const std::string& password, const std::string& domain,
                              const std::string& fallbackDomain) {
  std::optional<std::string> accountDomain;
  if (authentication && authentication->requiresAccountDomain()) {
    std::string d = domain;
    std::string name;
    if (d.empty() && splitDomainUser(user, &d, &name)) user = name;
    if (d.empty()) d = fallbackDomain;
    accountDomain = d;
  }
  if (user.empty() || password.empty()) return nullptr;
  auto c = std::make_shared<fnd::Dictionary>();
  c->set(kNQAuthenticationUsername, user);
  c->set(kNQAuthenticationPassword, password);
  if (accountDomain) c->set(kNQAuthenticationAccountDomain, *accountDomain);
  return c;
}

// A credentials dictionary as a permanent keychain credential.
std::shared_ptr<net::URLCredential> keychainCredential(const fnd::Dictionary& credentials) {
  return net::URLCredential::make(credentials.get(kNQAuthenticationUsername).string(),
                                  credentials.get(kNQAuthenticationPassword).string(),
                                  net::URLCredentialPersistence::Permanent);
}

std::string originOf(const fnd::URL& u) {
  std::string scheme = fnd::toLower(u.scheme());
  int port = u.port() ? *u.port() : (scheme == "https" ? 443 : 80);
  return fnd::format("%@://%@:%d", scheme, fnd::toLower(u.host()), port);
}

bool isRejection(const fnd::ErrorRef& e) {
  return e && e->domain() == net::kHTTPStreamErrorDomain &&
         (e->code() == net::kHTTPAuthenticationBadUserName || e->code() == net::kHTTPAuthenticationBadPassword);
}

}  // namespace

void NQHTTPRequest::setUsername(const std::string& v) {
  username_ = v;
  credentialsOrigin_ = url_.host().empty() ? std::string() : originOf(url_);
}

void NQHTTPRequest::setPassword(const std::string& v) {
  password_ = v;
  credentialsOrigin_ = url_.host().empty() ? std::string() : originOf(url_);
}

bool NQHTTPRequest::ownCredentialsApplyHere() const {
  std::string owner = credentialsOrigin_;
  if (owner.empty()) owner = originOf(originalURL_ ? *originalURL_ : url_);
  return owner == originOf(url_);
}

void NQHTTPRequest::addBasicAuthenticationHeaderWithUsernameAndPassword(const std::string& theUsername,
                                                                        const std::string& thePassword) {
  std::string pair = fnd::format("%@:%@", theUsername, thePassword);
  addRequestHeaderValue("Authorization", fnd::format("Basic %@", base64forData(fnd::Bytes(pair.begin(), pair.end()))));
  authenticationScheme_ = kNQAuthenticationSchemeBasic;
}

void NQHTTPRequest::retryUsingSuppliedCredentials() {
  auto me = self();
  performOnRequestThread([me] {
    std::lock_guard<fnd::RecursiveLock> lock(me->cancelledLock_);
    if (me->request_) {
      me->attemptToApplyCredentialsAndResume();
    } else {
      me->main();
    }
  });
}

void NQHTTPRequest::cancelAuthentication() {
  auto me = self();
  performOnRequestThread([me] {
    std::lock_guard<fnd::RecursiveLock> lock(me->cancelledLock_);
    me->failAuthentication();
  });
}

void NQHTTPRequest::failAuthentication() { failWithError(authenticationError()); }

// ---- Server credentials ----

void NQHTTPRequest::attemptToApplyCredentialsAndResume() {
  if (error_ || isCancelled()) return;
  if (authenticationNeeded_ == 2) {
    attemptToApplyProxyCredentialsAndResume();
    return;
  }
  answerChallenge(false);
}

// One flow answers both kinds of challenge; `proxy` picks the proxy's
// authentication object, credentials, stores and receiver calls.
void NQHTTPRequest::answerChallenge(bool proxy) {
  auto me = self();
  if (error_ || isCancelled()) return;
  auto& authentication = proxy ? proxyAuthentication_ : requestAuthentication_;
  auto& scheme = proxy ? proxyAuthenticationScheme_ : authenticationScheme_;
  auto& realm = proxy ? proxyAuthenticationRealm_ : authenticationRealm_;
  auto& credentials = proxy ? proxyCredentials_ : requestCredentials_;
  const int& retries = proxy ? proxyAuthenticationRetryCount_ : authenticationRetryCount_;
  const char* applyFailedText = proxy ? kApplyProxyFailedText : kApplyFailedText;
  auto apply = [&](const NQCredentials& c) { return proxy ? applyProxyCredentials(c) : applyCredentials(c); };
  auto findSessionRecord = [&] {
    return proxy ? findSessionProxyAuthenticationCredentials() : findSessionAuthenticationCredentials();
  };
  // Credentials the session store holds for this challenge, applied: the
  // request starts again (the lock let go first).
  auto resumedWithSessionCredentials = [&](std::unique_lock<fnd::RecursiveLock>& authLock) {
    if (!useSessionPersistence_) return false;
    auto record = findSessionRecord();
    if (!record || !record->credentials || !apply(record->credentials)) return false;
    authLock.unlock();
    startRequest();
    return true;
  };
  auto askReceiver = [&] {
    return proxy ? willAskDelegateForProxyCredentials() || showProxyAuthenticationDialog()
                 : willAskDelegateForCredentials() || showAuthenticationDialog();
  };

  if (!authentication) {
    net::HTTPMessageRef response = readStream_ ? readStream_->responseHeader() : nullptr;
    if (response) authentication = net::HTTPAuthentication::makeFromResponse(*response);
    if (!authentication) {
      cancelLoad();
      failWithError(makeError(NQErrorApplyingCredentials, kNoAuthenticationObjectText));
      return;
    }
    scheme = authentication->method();
  }
  realm.clear();
  if (!authentication->requiresAccountDomain()) realm = authentication->realm();

  fnd::ErrorRef validity;
  if (authentication->isValid(&validity)) {
    cancelLoad();

    if (credentials) {
      if (scheme == kNQAuthenticationSchemeNTLM && retries == 2) {
        failWithError(authenticationError());
      } else if (apply(credentials)) {
        startRequest();
      } else {
        failWithError(makeError(NQErrorApplyingCredentials, applyFailedText));
      }
      return;
    }

    if (!authentication->requiresUserNameAndPassword()) {
      // Nothing can answer a challenge that needs no credentials: fail instead of waiting.
      failWithError(authenticationError());
      return;
    }

    std::unique_lock<fnd::RecursiveLock> authLock(nq::state().delegateAuthenticationLock);
    if (error_ || isCancelled()) return;
    if (resumedWithSessionCredentials(authLock)) return;
    if (auto found = proxy ? findProxyCredentials() : findCredentials()) {
      bool applied = apply(found);
      authLock.unlock();
      if (applied) {
        startRequest();
      } else {
        failWithError(makeError(NQErrorApplyingCredentials, applyFailedText));
      }
      return;
    }
    if (askReceiver()) return;
    authLock.unlock();
    failWithError(authenticationError());
    return;
  }

  // The object is not valid: the other side refused what was sent, or the
  // challenge could not be read.
  authentication.reset();
  if (isRejection(validity)) {
    std::unique_lock<fnd::RecursiveLock> authLock(nq::state().delegateAuthenticationLock);
    if (proxy) {
      removeProxyAuthenticationCredentialsFromSessionStore(credentials);
    } else {
      removeAuthenticationCredentialsFromSessionStore(credentials);
    }
    credentials.reset();
    if (error_ || isCancelled()) return;
    if (resumedWithSessionCredentials(authLock)) return;
    lastActivityTime_.reset();
    // The flow runs once: the receiver asked here answers the new challenge.
    if (askReceiver()) return;
  }
  cancelLoad();
  failWithError(authenticationError());
}

NQCredentials NQHTTPRequest::findCredentials() {
  std::string user = url_.user();
  std::string pass = url_.password();
  if (user.empty() && pass.empty()) {
    if (auto main = mainRequest(); main && isHEADTwin_ && main->ownCredentialsApplyHere()) {
      user = main->username_;
      pass = main->password_;
    }
  }
  if (user.empty() && pass.empty() && ownCredentialsApplyHere()) {
    user = username_;
    pass = password_;
  }
  if ((user.empty() || pass.empty()) && useKeychainPersistence_) {
    if (auto saved = savedCredentialsForHostPortProtocolRealm(url_.host(), url_.port().value_or(0), url_.scheme(),
                                                              authenticationRealm_)) {
      user = saved->user();
      pass = saved->password();
    }
  }
  return makeCredentials(requestAuthentication_, user, pass, domain_, std::string());
}

bool NQHTTPRequest::applyCredentials(const NQCredentials& newCredentials) {
  return applyChallengeCredentials(false, newCredentials);
}

// Counts the try, applies the credentials through the challenge's object
// (forgetting them in the session store when they do not apply), saves them
// to the keychain and the session store as the request asks, and keeps them;
// `proxy` picks the proxy's object, count, stores and record fields.
bool NQHTTPRequest::applyChallengeCredentials(bool proxy, const NQCredentials& newCredentials) {
  (proxy ? proxyAuthenticationRetryCount_ : authenticationRetryCount_)++;
  const auto& authentication = proxy ? proxyAuthentication_ : requestAuthentication_;
  if (!newCredentials || !authentication || !request_) return false;
  if (!authentication->apply(*newCredentials, *request_)) {
    if (proxy) {
      removeProxyAuthenticationCredentialsFromSessionStore(newCredentials);
    } else {
      removeAuthenticationCredentialsFromSessionStore(newCredentials);
    }
    return false;
  }
  if (useKeychainPersistence_) {
    if (proxy) {
      saveProxyCredentialsToKeychain(newCredentials);
    } else {
      saveCredentialsToKeychain(newCredentials);
    }
  }
  if (useSessionPersistence_) {
    auto record = std::make_shared<NQSessionCredentialsRecord>();
    record->authentication = authentication;
    record->credentials = newCredentials;
    if (proxy) {
      record->authenticationScheme = proxyAuthenticationScheme_;
      record->host = proxyHost_;
      record->port = proxyPort_;
      storeProxyAuthenticationCredentialsInSessionStore(record);
    } else {
      record->url = url_;
      record->authenticationScheme = authenticationScheme_;
      if (!authenticationRealm_.empty()) record->authenticationRealm = authenticationRealm_;
      storeAuthenticationCredentialsInSessionStore(record);
    }
  }
  (proxy ? proxyCredentials_ : requestCredentials_) = newCredentials;
  return true;
}

void NQHTTPRequest::saveCredentialsToKeychain(const NQCredentials& newCredentials) {
  saveCredentialsForHostPortProtocolRealm(keychainCredential(*newCredentials), url_.host(), url_.port().value_or(0),
                                          url_.scheme(), authenticationRealm_);
}

bool NQHTTPRequest::willAskDelegateForCredentials() { return willAskReceiverForCredentials(false); }

void NQHTTPRequest::askDelegateForCredentials() { askReceiverForCredentials(false); }

// The delegate (else the queue) when it answers the challenge's selector, else
// the challenge's block; `proxy` picks the proxy's selector and block.
bool NQHTTPRequest::willAskReceiverForCredentials(bool proxy) {
  if (isSynchronous_) return false;
  const char* selector =
      proxy ? kNQProxyAuthenticationNeededForRequestSelector : kNQAuthenticationNeededForRequestSelector;
  std::shared_ptr<NQHTTPRequestDelegate> receiver = delegate();
  if (!receiver) receiver = queue();
  bool answers = receiver && receiver->respondsToSelector(selector);
  if (!answers && !blockCopy(proxy ? proxyAuthenticationNeededBlock_ : authenticationNeededBlock_)) return false;
  auto me = self();
  performOnMain([me, proxy] { me->askReceiverForCredentials(proxy); });
  return true;
}

void NQHTTPRequest::askReceiverForCredentials(bool proxy) {
  const char* selector =
      proxy ? kNQProxyAuthenticationNeededForRequestSelector : kNQAuthenticationNeededForRequestSelector;
  std::shared_ptr<NQHTTPRequestDelegate> receiver = delegate();
  if (!receiver) receiver = queue();
  if (receiver && receiver->respondsToSelector(selector)) {
    receiver->performRequestSelector(selector, self(), fnd::Value());
  } else if (auto block = blockCopy(proxy ? proxyAuthenticationNeededBlock_ : authenticationNeededBlock_)) {
    block();
  }
}

// No credentials screen exists in this program: the delegate and block paths
// are what it uses, so the screen never takes a request.
bool NQHTTPRequest::showAuthenticationDialog() { return false; }
bool NQHTTPRequest::showProxyAuthenticationDialog() { return false; }

// ---- Proxy credentials ----

void NQHTTPRequest::attemptToApplyProxyCredentialsAndResume() { answerChallenge(true); }

NQCredentials NQHTTPRequest::findProxyCredentials() {
  std::string user;
  std::string pass;
  if (auto main = mainRequest(); main && isHEADTwin_) {
    user = main->proxyUsername_;
    pass = main->proxyPassword_;
  }
  if (user.empty() && pass.empty()) {
    user = proxyUsername_;
    pass = proxyPassword_;
  }
  if ((user.empty() || pass.empty()) && proxyAuthenticationScheme_ == kNQAuthenticationSchemeNTLM) {
    user = username_;
    pass = password_;
  }
  if (user.empty() || pass.empty()) {
    if (auto saved = savedCredentialsForProxyPortProtocolRealm(proxyHost_, proxyPort_, url_.scheme(),
                                                               proxyAuthenticationRealm_)) {
      user = saved->user();
      pass = saved->password();
    }
  }
  // The proxy's domain, else the server's.
  return makeCredentials(proxyAuthentication_, user, pass, proxyDomain_, domain_);
}

bool NQHTTPRequest::applyProxyCredentials(const NQCredentials& newCredentials) {
  return applyChallengeCredentials(true, newCredentials);
}

void NQHTTPRequest::saveProxyCredentialsToKeychain(const NQCredentials& newCredentials) {
  saveCredentialsForProxyPortRealm(keychainCredential(*newCredentials), proxyHost_, proxyPort_,
                                   proxyAuthenticationRealm_);
}

bool NQHTTPRequest::willAskDelegateForProxyCredentials() { return willAskReceiverForCredentials(true); }

void NQHTTPRequest::askDelegateForProxyCredentials() { askReceiverForCredentials(true); }
