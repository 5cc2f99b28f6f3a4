// QVLoginManager: the sign-in and logout coordinator. So far: whether a user is
// signed in (access token and user id both stored); the logout, which ends the
// session, clears the user's per-session settings and unread counters, tells
// the server when the user signs out by choice, posts
// "QVRUXIDidLogoutNotification" and, 0.2 s later, drops the person identity map
// and the stored account and publish-job rows (a logout with a message, a
// forced logout, shows the message and tells the server nothing); the
// phone-number status check; and the binding requests of the sign-in sources,
// which set the source's connected flag on success (a social binding also
// hands the reply's first-bind mark to the data hub).
//
// Main thread; the instance is made once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSQVBindQQRequestModel;
class WSQVBindSinaRequestModel;
class WSQVBindWechatRequestModel;
class WSQVBaseRequestModel;
class WSQVLogoutRequestModel;
class WSQVMoblieStatusRequestModel;
class WSQVUserSettings;
namespace fnd {
class Value;
}

inline constexpr const char* kQVRUXIDidLogoutNotification = "QVRUXIDidLogoutNotification";

class QVLoginManager : public fnd::Object {
 public:
  static std::shared_ptr<QVLoginManager> getInstance();
  RUXI_CLASS(QVLoginManager, fnd::Object)

  bool isLoggedIn() const;
  // nil: the user's own logout; a message: a forced logout that shows it.
  void logout(const std::optional<std::string>& message);

  // A forced logout that arrives while screens move is put off: its message is
  // kept until the next screen has appeared.
  void putOffForcedLogoutWithMessage(const std::string& message) { pendingForcedLogoutMessage_ = message; }
  bool hasPendingForcedLogout() const { return pendingForcedLogoutMessage_.has_value(); }
  // Called by every base screen when it has appeared: performs a put-off forced
  // logout now (clearing the mark first); otherwise nothing.
  void viewControllerViewDidAppear();

  static constexpr double kCleanUpDelay = 0.2;

  using Block = std::function<void()>;
  using StatusBlock = std::function<void(const fnd::Value& status)>;

  // Asks whether the number is registered; the success block receives the
  // reply's "response" unchanged ("Registered", "NotBinded", "Binded"). The
  // request shows its own error. Either block may be empty.
  void checkMobileNumberStatues(const std::string& number, StatusBlock success, Block failure);

  // The blocks a binding runs when its request ends (set before it starts).
  void setSuccessBlock(Block block) { successBlock_ = std::move(block); }
  void setFailureBlock(Block block) { failureBlock_ = std::move(block); }

  // Bind the outside account whose credentials are in hand. Success: the
  // source's connected flag YES, the reply's first-bind mark to the data hub,
  // then the stored success block; failure: the stored failure block (the
  // request shows its own error).
  void bindSinaWithAccessTokenUserID(const std::optional<std::string>& accessToken,
                                     const std::optional<std::string>& userID);
  void bindTencentWithAccessTokenOpenId(const std::optional<std::string>& accessToken,
                                        const std::optional<std::string>& openId);
  void bindWechatWithAccessTokenOpenID(const std::optional<std::string>& accessToken,
                                       const std::optional<std::string>& openID);

  // Unbind a source of the signed-in account. Success: its connected flag NO,
  // then the given success block; failure: the given failure block (the flag
  // stays).
  void unBindSinaWithSuccessBlockFailureBlock(Block success, Block failure);
  void unBindTencentWithSuccessBlockFailureBlock(Block success, Block failure);
  void unBindWechatWithSuccessBlockFailureBlock(Block success, Block failure);
  void unBindMobileWithSuccessBlockFailureBlock(Block success, Block failure);
  // By sign-in code: 2 microblog, 8 and 16 QQ, 256 phone, 512 WeChat; any other does nothing.
  void unbindToPlatform(unsigned code, Block success, Block failure);

  // The requests last started of each kind (nil before).
  const std::shared_ptr<WSQVMoblieStatusRequestModel>& mobileStatusRequestModel() const {
    return mobileStatusRequestModel_;
  }
  const std::shared_ptr<WSQVLogoutRequestModel>& logoutRequestModel() const { return logoutRequestModel_; }
  const std::shared_ptr<WSQVBaseRequestModel>& lastBindRequestModel() const { return lastBindRequestModel_; }

  // Drops the held requests and blocks (tests).
  void resetForTesting();

 private:
  void unBindWithModel(std::shared_ptr<WSQVBaseRequestModel> model, void (WSQVUserSettings::*setConnected)(bool),
                       Block success, Block failure);
  void bindWithModel(const std::shared_ptr<WSQVBaseRequestModel>& model, void (WSQVUserSettings::*setConnected)(bool));

  std::optional<std::string> pendingForcedLogoutMessage_;
  Block successBlock_;
  Block failureBlock_;
  std::shared_ptr<WSQVMoblieStatusRequestModel> mobileStatusRequestModel_;
  std::shared_ptr<WSQVLogoutRequestModel> logoutRequestModel_;
  // One of each kind, the last replacing the previous.
  std::shared_ptr<WSQVBaseRequestModel> bindSinaRequestModel_, bindQQRequestModel_, bindWechatRequestModel_;
  std::shared_ptr<WSQVBaseRequestModel> unbindSinaRequestModel_, unbindQQRequestModel_, unbindWechatRequestModel_,
      unbindMobileRequestModel_;
  std::shared_ptr<WSQVBaseRequestModel> lastBindRequestModel_;
};
