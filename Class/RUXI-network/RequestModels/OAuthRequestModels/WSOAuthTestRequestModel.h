// WSOAuthTestRequestModel: a token request over "https://" + the API host +
// "/oauth/token" with "access_token" (when set), "client_id", "client_secret"
// and "scope" "read,write", loaded ignoring locally cached data. Kept with the
// token requests; nothing in the program makes one.
//
// Main thread.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WSHTTPSBaseRequestModel.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSOAuthTestRequestModel : public WSHTTPSBaseRequestModel {
 public:
  WSOAuthTestRequestModel();
  RUXI_CLASS(WSOAuthTestRequestModel, WSHTTPSBaseRequestModel)

  void load();
  void fullFillRequestSettings() override;

  const std::optional<std::string>& accessToken() const { return accessToken_; }
  void setAccessToken(std::optional<std::string> v) { accessToken_ = std::move(v); }

 private:
  std::optional<std::string> accessToken_;
};
