// WSQVLoginOAuthToken: the sign-in token request. A 200 reply that carries both
// "access_token" and "id" is stored in the session record (token and user id)
// and in two session cookies "p" (the token in double quotes, 90 days): one for
// the product's web domain, one for the API host (the internal API host while
// the internal-network switch is on). A 200 reply without both fails with 700
// "需要重新登录" and touches nothing; no other reply touches the record or the
// cookies.
//
// Main thread.
#pragma once

#include <string>

#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthToken.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSQVLoginOAuthToken : public WSOAuthToken {
 public:
  using WSOAuthToken::WSOAuthToken;
  RUXI_CLASS(WSQVLoginOAuthToken, WSOAuthToken)

  fnd::ErrorRef handleRawDataDictionary() override;

  void setWebToken();
  void setApiToken();

  static constexpr double kCookieLifetime = 7776000;  // 90 days
};
