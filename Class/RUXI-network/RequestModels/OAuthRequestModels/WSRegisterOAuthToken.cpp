/*
 * Both constructors fix the grant type, and the reply is searched for a token only after the
 * parent has accepted it.
 */
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSRegisterOAuthToken.h"

#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"

WSRegisterOAuthToken::WSRegisterOAuthToken() : WSOAuthToken(kGrantType) {}

WSRegisterOAuthToken::WSRegisterOAuthToken(Block success, Block failure)
    : WSOAuthToken(kGrantType, std::move(success), std::move(failure)) {}

void WSRegisterOAuthToken::fullFillRequestSettings() {
  WSOAuthToken::fullFillRequestSettings();
  // Set after the parent's settings, so this value is the one that remains.
  urlParameters().set("grant_type", fnd::Value(kGrantType));
}

fnd::ErrorRef WSRegisterOAuthToken::handleRawDataDictionary() {
  if (fnd::ErrorRef error = WSOAuthToken::handleRawDataDictionary()) return error;
  std::optional<std::string> token = replyAccessToken();
  if (!token) {
    return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("OAuth Response Format Error", "需要重新登录",
                                                                         700);
  }
  // Replaces a token that is already set; with none set, the call still succeeds and the field
  // stays empty.
  if (accessToken()) setAccessToken(token);
  return nullptr;
}
