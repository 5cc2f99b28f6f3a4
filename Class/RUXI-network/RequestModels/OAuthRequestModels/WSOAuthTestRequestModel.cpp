/*
 * Sends the app's client id and secret to an OAuth address, together with an access token if one
 * was set. The model name given in the constructor becomes the last part of that address, so
 * changing the name changes where the request goes.
 */
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthTestRequestModel.h"

#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"

WSOAuthTestRequestModel::WSOAuthTestRequestModel() { setModelName("token"); }

void WSOAuthTestRequestModel::load() { loadWithCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData); }

void WSOAuthTestRequestModel::fullFillRequestSettings() {
  // The base runs first, so the address and parameters set below are the ones that stand.
  WSHTTPSBaseRequestModel::fullFillRequestSettings();
  setAbsoluteUrlString("https://" + kWS_URLString_Host() + "/oauth/" + modelName());
  if (accessToken_) urlParameters().set("access_token", fnd::Value(*accessToken_));
  urlParameters().set("client_id", fnd::Value(kWS_OAuthClientId()));
  urlParameters().set("client_secret", fnd::Value(kWS_OAuthClientSecret()));
  urlParameters().set("scope", fnd::Value(WSOAuthToken::kScope));
}
