// QVSocialEngine: what the outside sign-in engines (WeChatEngine, WeiboEngine)
// share. Each keeps three values of the outside account in the keychain (the
// account's id, the access token and the refresh token), each under a keychain
// account name of the engine's own in the engine's keychain service
// (QVSocialKeychain); each reports a call's outcome through the stored
// success and failure blocks, which every sign-in or profile call replaces (a
// block runs from a copy, so it may start the next call); and each reads the
// outside user's profile the same way: one read at a time, its reply's members
// kept as userInfo(), a failed or refused read running the failure block.
//
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class NQHTTPRequest;

class QVSocialEngine : public fnd::Object {
 public:
  RUXI_CLASS(QVSocialEngine, fnd::Object)
  using Block = std::function<void()>;
  using OptString = std::optional<std::string>;

  const OptString& accessToken() const { return accessToken_; }
  const OptString& refreshToken() const { return refreshToken_; }
  const Block& successBlock() const { return successBlock_; }
  const Block& failureBlock() const { return failureBlock_; }
  // The last profile reply's top-level members (a dictionary; nil before one).
  const fnd::Value& userInfo() const { return userInfo_; }
  // The engine's keychain service.
  virtual std::string keychainServiceName() const = 0;

 protected:
  // The keychain account names of the id, the access token and the refresh token.
  struct KeychainAccounts {
    const char* accountId;
    const char* accessToken;
    const char* refreshToken;
  };
  explicit QVSocialEngine(KeychainAccounts accounts) : accounts_(accounts) {}

  // The three values to and from their keychain items.
  void saveTokensToKeychain() const;
  void readTokensFromKeychain();
  // Forgets the three values and deletes their items.
  void deleteTokensInKeychain();
  // Whether the id and the access token have text.
  bool hasIdAndAccessToken() const;

  void setBlocks(Block success, Block failure);
  void runSuccessBlock() const;
  void runFailureBlock() const;
  // Reads the profile at the address (`path`, the endpoint's path, must be in
  // the reply's address): a running read is dropped; a good reply becomes
  // userInfo() and runs the success block; an address that does not parse, a
  // failed or a refused read run the failure block. userInfoReadWillReport
  // runs before either block.
  void readUserInfo(const std::string& address, const char* path);
  virtual void userInfoReadWillReport() {}
  // Forgets the blocks, the three values and the profile, and drops a running
  // profile read (tests; the keychain stays).
  void forgetBlocksAndTokens();

  OptString accountId_;  // the outside account's id (WeChat's open id, the microblog's user id)
  OptString accessToken_;
  OptString refreshToken_;
  Block successBlock_;
  Block failureBlock_;

 private:
  void userInfoReadFinished(const std::shared_ptr<NQHTTPRequest>& request, const char* path);
  void userInfoReadFailed();

  KeychainAccounts accounts_;
  fnd::Value userInfo_;
  std::shared_ptr<NQHTTPRequest> userInfoRequest_;
};
