// WSOAuthRequestModel: the OAuth token requests. Here so far: the user text of
// an OAuth error reply, which the reply handling of every request base uses for
// replies that carry no "meta" block.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class WSOAuthRequestModel {
 public:
  // "invalid_request" and "invalid_client" give "出错了，请稍后重试", "invalid_grant"
  // gives "帐号或密码错误", anything else the reply's "error_description" (nil when
  // missing). The JSON null counts as missing.
  static std::optional<std::string> errorStringWithRawDictionary(const fnd::Value& rawDictionary);
};
