// TencentEngine: the program's own wrapper over the QQ open platform's kit. It
// signs the user in to QQ with a fixed list of 22 permissions (in the QQ app,
// or on the web page when the app is missing or failed before), keeps the
// access token, its expiry and the user's open id in the keychain (service
// "Tencent_<app id>_TencentServiceName"), reads the user's QQ profile (the
// microblog profile, else the space profile), follows an account on QQ's
// microblog (the product's own account after a QQ sign-up or first binding,
// when the server asks) and posts to QQ's microblog and space. Calls to the open platform
// send the device's IPv4 address as "clientip".
//
// Sign-in reports through the stored blocks (the success block is dropped
// after a sign-in, the failure block after a sign-in without a token); the
// profile and posting operations run the blocks they are given. Requests to
// the platform keep nothing in the response cache (they carry the token).
//
// Main thread; the instance is made once (the login manager makes it at launch).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/UI/Image.h"

class NQHTTPRequest;

class TencentEngine : public fnd::Object, public kits::TencentSessionDelegate {
 public:
  static std::shared_ptr<TencentEngine> getInstance();
  RUXI_CLASS(TencentEngine, fnd::Object)

  using Block = std::function<void()>;
  using ProfileBlock = std::function<void(const fnd::Value& profile)>;
  using PostFailureBlock = std::function<void(bool)>;
  using OptString = std::optional<std::string>;

  // The permissions every sign-in asks for, in order.
  static const std::vector<std::string>& permissions();
  static constexpr const char* kUserInfoPath = "user/get_info";
  static constexpr const char* kSimpleUserInfoPath = "user/get_simple_userinfo";
  static constexpr const char* kAddPicPath = "t/add_pic_t";
  static constexpr const char* kAddIdolPath = "relation/add_idol";
  static constexpr size_t kMaxAddresses = 32;

  // ---- Operations ----
  // Without the API host: the toast "网络连接超时\n请稍后重试" and nothing else.
  void logInWithSuccessBlockFailureBlock(Block success, Block failure);
  void logOut() { deleteAuthorizeDataInKeychain(); }
  // Reloads the keychain values (also into the kit object); the kit's answer.
  bool isLoggedIn();
  // The profile as {"name", "description", "avatar_large"}; the failure block
  // when neither profile can be read.
  void getUserInfoWithSuccessBlockFailureBlock(ProfileBlock success, Block failure);
  void postWeiboImageSuccessBlockFailureBlock(const std::string& text, const ui::ImageRef& image, Block success,
                                              PostFailureBlock failure);
  void postShuoshuoImageUrlSuccessBlockFailureBlock(const std::string& text, const std::string& imageUrl, Block success,
                                                    PostFailureBlock failure);
  void followAccountWithOpenIdSuccessBlockFailureBlock(const std::string& openId, Block success, Block failure);
  // ---- The product's own QQ microblog account ----
  // After a QQ sign-up (a first QQ binding): follows the product's account
  // when the server constant "qq_follow_on_register" ("qq_follow_on_bind") is set.
  void tencentAccountDidRegister();
  void tencentAccountDidBind();
  // Follows the product's account (its open id is a setting, QVSocialSettings);
  // its answer changes nothing.
  void followRUXIOnTencent();
  // The IPv4 address of the second interface that is up (interfaces in the
  // system's order, a name repeating the previous one's skipped, at most 32);
  // "" when there is no second one.
  static std::string deviceIPAdress();

  std::string serviceName() const { return "Tencent_" + appKey_ + "_TencentServiceName"; }
  void saveAuthorizeDataToKeychain();
  void readAuthorizeDataFromKeychain();
  void deleteAuthorizeDataInKeychain();

  // ---- Properties ----
  const std::string& appKey() const { return appKey_; }
  const OptString& accessToken() const { return accessToken_; }
  double expireTime() const { return expireTime_; }
  const OptString& openId() const { return openId_; }
  bool qqSSOFailed() const { return qqSSOFailed_; }
  void setQqSSOFailed(bool v) { qqSSOFailed_ = v; }
  const std::shared_ptr<kits::TencentOAuth>& tencentOAuth() const { return tencentOAuth_; }
  const Block& successBlock() const { return successBlock_; }
  const Block& failureBlock() const { return failureBlock_; }

  // ---- Kit callbacks ----
  void tencentDidLogin() override;
  void tencentDidNotLogin(bool cancelled) override;
  void tencentDidNotNetWork() override;
  void addTopicResponse(const fnd::Dictionary& response) override {}

  // Made again from the settings and the keychain (tests).
  void resetForTesting();

 private:
  void setUp();
  std::shared_ptr<NQHTTPRequest> platformRequest(const std::string& path,
                                                 const std::vector<std::pair<std::string, std::string>>& extra);
  void startSimpleUserInfo(ProfileBlock success, Block failure);

  std::string appKey_;
  OptString accessToken_;
  double expireTime_ = 0;
  OptString openId_;
  bool qqSSOFailed_ = false;
  std::shared_ptr<kits::TencentOAuth> tencentOAuth_;
  Block successBlock_;
  Block failureBlock_;
  std::vector<std::shared_ptr<NQHTTPRequest>> requests_;
};
