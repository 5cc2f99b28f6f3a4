// WSOAuthRequestModel: the first family's OAuth request model, and the user
// text of an OAuth error reply, which the reply handling of every request base
// uses for replies that carry no "meta" block.
//
// The model itself is kept with the token requests but nothing in the program
// makes one: it asks for the error alert, sends no parameters of its own,
// never stores a reply in the response cache and reads none, requires a JSON
// object as reply (else 803 "JSON Parser Error", logged), and on a finished
// request only records the finish time; a failed one does nothing.
//
// Main thread, except parseResponseData (any thread).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSOAuthRequestModel : public WSBaseRequestModel {
 public:
  // The error alert on.
  WSOAuthRequestModel();
  RUXI_CLASS(WSOAuthRequestModel, WSBaseRequestModel)

  // "invalid_request" and "invalid_client" give "出错了，请稍后重试", "invalid_grant"
  // gives "帐号或密码错误", anything else the reply's "error_description" (nil when
  // missing). The JSON null counts as missing.
  static std::optional<std::string> errorStringWithRawDictionary(const fnd::Value& rawDictionary);

  // Loads without reading or writing the response cache.
  void load();
  // The same when loading more; otherwise without reading it.
  void loadWithIsLoadingMore(bool isLoadingMore);

  void fullFillRequestSettings() override;
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef parseResponseData(const fnd::Bytes& data) override;

  bool respondsToSelector(std::string_view selector) const override;
  void requestFinished(const NQHTTPRequestRef& request) override;
  void requestFailed(const NQHTTPRequestRef& request) override {}

  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }

 private:
  fnd::Value userInfo_;
};
