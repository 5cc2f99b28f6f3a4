// The account's life with the server: reading the signed-in account (person,
// counters, the four sign-in sources), registering, the phone-number checks,
// setting a password, binding and unbinding sign-in sources, logging out and
// deleting the account. Passwords arrive here as digests (the account screens
// hash what was typed); nothing here holds a password in clear.
//
// Models the account screens make with blocks take their path from the block
// initialiser; made otherwise they have none and fail with 802.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVBindReadRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

// The signed-in account: its person (through the identity map), counters, the
// coin balance (never from a stored reply), the four sources' states and
// names, and the binding settings. Made by init it loads only while a token
// is stored; made with blocks it fails with 808 while nobody is signed in.
class WSQVMyProfileRequsetModel : public WSQVBaseRequestModel, public WSQVBindStates {
 public:
  WSQV_MODEL(WSQVMyProfileRequsetModel, WSQVBaseRequestModel)
  void fullFillRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};

// Registration: number and password digest, or an outside token and a name;
// else 802. A registration goes through a leaf, which names the source.
class WSQVRegisterRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRegisterRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(accessTokenFrom3thParty, setAccessTokenFrom3thParty)
  WSQV_STRING(accessToken, setAccessToken)
  WSQV_STRING(refreshToken, setRefreshToken)
  WSQV_STRING(name, setName)
  WSQV_STRING(signature, setSignature)
  WSQV_STRING(avatarId, setAvatarId)
  WSQV_STRING(openId, setOpenId)
  WSQV_STRING(mobileNumber, setMobileNumber)
  WSQV_STRING(mobilePassword, setMobilePassword)
  WSQV_STRING(mobileVerifyCode, setMobileVerifyCode)
  static wsqv::Endpoint registration(const char* path);
  fnd::ErrorRef errorBeforeFetchingData() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<std::string>& responseAccessToken() const { return responseAccessToken_; }

 private:
  std::optional<std::string> responseAccessToken_;
};
#define WSQV_REGISTER_LEAF(Name)                 \
  class Name : public WSQVRegisterRequestModel { \
   public:                                       \
    WSQV_MODEL(Name, WSQVRegisterRequestModel)   \
  };
WSQV_REGISTER_LEAF(WSQVRegisterWithSinaWeiboRequestModel)
WSQV_REGISTER_LEAF(WSQVRegisterWithWechatRequestModel)
WSQV_REGISTER_LEAF(WSQVRegisterWithQQWeiboRequestModel)
WSQV_REGISTER_LEAF(WSQVRegisterWithMobileRequestModel)
#undef WSQV_REGISTER_LEAF

// Whether a number is registered; the caller reads the status word from the
// raw reply ("Registered", "NotBinded", "Binded").
class WSQVMoblieStatusRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMoblieStatusRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(mobileNumber, setMobileNumber)
};

// Asks for a verification code by SMS. The password reset swaps in its own path.
class WSQVMobileVerifyRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMobileVerifyRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(mobileNumber, setMobileNumber)
};

// Checks a code (and, on the reset path, sets the new password's digest).
class WSQVMobileVerifyCodeRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMobileVerifyCodeRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(verifyCode, setVerifyCode)
  WSQV_STRING(mobileNumber, setMobileNumber)
  WSQV_STRING(mobileNumberPassword, setMobileNumberPassword)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool success() const { return success_; }

 private:
  bool success_ = false;
};

class WSQVChangePasswordRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVChangePasswordRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(password, setPassword)
};

// Binding an outside network: "neverBinded" says the outside account was
// never bound to any account before.
class WSQVBindSourceRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVBindSourceRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool firstTimeBind() const { return firstTimeBind_; }

 private:
  bool firstTimeBind_ = false;
};
// Weibo: "uid" goes only together with the token.
class WSQVBindSinaRequestModel : public WSQVBindSourceRequestModel {
 public:
  WSQV_MODEL(WSQVBindSinaRequestModel, WSQVBindSourceRequestModel)
  WSQV_STRING(sinaAccessToken, setSinaAccessToken)
  WSQV_STRING(userID, setUserID)
  void fullFillPostRequestSettings() override;
};
class WSQVBindWechatRequestModel : public WSQVBindSourceRequestModel {
 public:
  WSQV_MODEL(WSQVBindWechatRequestModel, WSQVBindSourceRequestModel)
  WSQV_STRING(wechatAccessToken, setWechatAccessToken)
  WSQV_STRING(openID, setOpenID)
};
class WSQVBindQQRequestModel : public WSQVBindSourceRequestModel {
 public:
  WSQV_MODEL(WSQVBindQQRequestModel, WSQVBindSourceRequestModel)
  WSQV_STRING(qqAccessToken, setQqAccessToken)
  WSQV_STRING(openId, setOpenId)
};

class WSQVMobeilBindRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMobeilBindRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(verifyCode, setVerifyCode)
  WSQV_STRING(mobileNumber, setMobileNumber)
};

// Unbinding: the signed-in account's source; no parameter.
#define WSQV_PLAIN_ACCOUNT_MODEL(Name)       \
  class Name : public WSQVBaseRequestModel { \
   public:                                   \
    WSQV_MODEL(Name, WSQVBaseRequestModel)   \
  };
WSQV_PLAIN_ACCOUNT_MODEL(WSQVUnBindSinaRequestModel)
WSQV_PLAIN_ACCOUNT_MODEL(WSQVUnBindWechatRequestModel)
WSQV_PLAIN_ACCOUNT_MODEL(WSQVUnBindQQRequestModel)
WSQV_PLAIN_ACCOUNT_MODEL(WSQVUnBindMobileRequestModel)
// Sent only when the user signs out by choice; shows no error.
WSQV_PLAIN_ACCOUNT_MODEL(WSQVLogoutRequestModel)
#undef WSQV_PLAIN_ACCOUNT_MODEL

class WSQVDeleteAccountRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVDeleteAccountRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(accessToken, setAccessToken)
};
