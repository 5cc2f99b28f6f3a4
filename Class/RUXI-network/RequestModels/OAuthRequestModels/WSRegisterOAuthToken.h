// WSRegisterOAuthToken: the client-credentials token that registration through
// a social account needs. The caller sets accessToken (the social service's
// token); a 200 reply's "access_token" replaces it. A 200 reply without one
// fails with 700. The session record is not touched.
//
// Main thread.
#pragma once

#include <string>

#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthToken.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSRegisterOAuthToken : public WSOAuthToken {
 public:
  // Grant "client_credentials".
  WSRegisterOAuthToken();
  WSRegisterOAuthToken(Block success, Block failure);
  RUXI_CLASS(WSRegisterOAuthToken, WSOAuthToken)

  void fullFillRequestSettings() override;
  fnd::ErrorRef handleRawDataDictionary() override;

  static constexpr const char* kGrantType = "client_credentials";
};
