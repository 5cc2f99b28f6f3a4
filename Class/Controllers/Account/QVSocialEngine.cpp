/*
 * Holds an outside account's id and tokens, moves them to and from the keychain, and reads the
 * account's profile over HTTP. Each profile read ends in userInfoReadFinished or
 * userInfoReadFailed, which call userInfoReadWillReport and then run the success or failure block.
 * Blocks therefore have to be set before a read starts. userInfoRequest_ names the current read,
 * and replies from any other request are ignored.
 */
#include "Class/Controllers/Account/QVSocialEngine.h"

#include "Class/Controllers/Account/QVSocialKeychain.h"
#include "Class/Controllers/Account/QVSocialRequests.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/URL.h"

void QVSocialEngine::saveTokensToKeychain() const {
  const std::string service = keychainServiceName();
  QVSocialKeychain::setPasswordForServiceAccount(accountId_, service, accounts_.accountId);
  QVSocialKeychain::setPasswordForServiceAccount(accessToken_, service, accounts_.accessToken);
  QVSocialKeychain::setPasswordForServiceAccount(refreshToken_, service, accounts_.refreshToken);
}

void QVSocialEngine::readTokensFromKeychain() {
  const std::string service = keychainServiceName();
  accountId_ = QVSocialKeychain::passwordForServiceAccount(service, accounts_.accountId);
  accessToken_ = QVSocialKeychain::passwordForServiceAccount(service, accounts_.accessToken);
  refreshToken_ = QVSocialKeychain::passwordForServiceAccount(service, accounts_.refreshToken);
}

// Clears the copies in memory as well as the keychain entries, so hasIdAndAccessToken is false
// afterwards.
void QVSocialEngine::deleteTokensInKeychain() {
  accountId_.reset();
  accessToken_.reset();
  refreshToken_.reset();
  const std::string service = keychainServiceName();
  for (const char* account : {accounts_.accountId, accounts_.accessToken, accounts_.refreshToken}) {
    QVSocialKeychain::deletePasswordForServiceAccount(service, account);
  }
}

bool QVSocialEngine::hasIdAndAccessToken() const {
  return QVSocialRequests::hasText(accountId_) && QVSocialRequests::hasText(accessToken_);
}

void QVSocialEngine::setBlocks(Block success, Block failure) {
  successBlock_ = std::move(success);
  failureBlock_ = std::move(failure);
}

void QVSocialEngine::runSuccessBlock() const {
  if (!successBlock_) return;
  // The copy keeps the function alive while it runs: a block that calls setBlocks or
  // forgetBlocksAndTokens would otherwise destroy itself in mid-call. runFailureBlock does the
  // same.
  Block block = successBlock_;
  block();
}

void QVSocialEngine::runFailureBlock() const {
  if (!failureBlock_) return;
  Block block = failureBlock_;
  block();
}

// An address that does not parse runs the failure block before this method returns. path is kept
// as a bare pointer until the reply, so it must outlive the request, as a string literal does.
void QVSocialEngine::readUserInfo(const std::string& address, const char* path) {
  auto url = fnd::URL::parse(address);
  if (!url) {
    userInfoReadFailed();
    return;
  }
  if (userInfoRequest_) userInfoRequest_->clearDelegatesAndCancel();
  auto request = NQHTTPRequest::requestWithURL(*url);
  QVSocialRequests::prepareRequest(*request);
  // The request owns its blocks, so capturing it strongly would form a cycle that keeps it alive.
  std::weak_ptr<NQHTTPRequest> weakRequest = request;
  request->setCompletionBlock(fnd::guard(this, [weakRequest, path](QVSocialEngine& self) {
    if (auto finished = weakRequest.lock()) self.userInfoReadFinished(finished, path);
  }));
  request->setFailedBlock(fnd::guard(this, [weakRequest](QVSocialEngine& self) {
    auto failed = weakRequest.lock();
    if (failed && failed == self.userInfoRequest_) self.userInfoReadFailed();
  }));
  userInfoRequest_ = request;
  request->startAsynchronous();
}

void QVSocialEngine::userInfoReadFinished(const std::shared_ptr<NQHTTPRequest>& request, const char* path) {
  if (request != userInfoRequest_) return;
  userInfoRequest_.reset();
  std::optional<fnd::Value> info = QVSocialRequests::userInfoOfReply(*request, path);
  if (!info) {
    // A refused read is a failure too: the caller does not wait for ever.
    userInfoReadFailed();
    return;
  }
  // Runs before userInfo_ is replaced, so the hook still sees the previous profile.
  userInfoReadWillReport();
  userInfo_ = std::move(*info);
  runSuccessBlock();
}

void QVSocialEngine::userInfoReadFailed() {
  userInfoRequest_.reset();
  userInfoReadWillReport();
  runFailureBlock();
}

// Drops the blocks without running them and clears memory only; the keychain entries stay and
// readTokensFromKeychain can restore the tokens.
void QVSocialEngine::forgetBlocksAndTokens() {
  if (userInfoRequest_) userInfoRequest_->clearDelegatesAndCancel();
  userInfoRequest_.reset();
  userInfo_ = fnd::Value();
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  accountId_.reset();
  accessToken_.reset();
  refreshToken_.reset();
}
