// Errors of the second request family's table: domain "NSError", the code, and
// the user info "code", "title", "detail", "userInfo" (each only when given)
// and "vyIdentifier" = YES, which marks errors made here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"

namespace NSErrorTools {

fnd::ErrorRef errorWithCodeTitleDetail(int64_t code, const std::optional<std::string>& title,
                                       const std::optional<std::string>& detail);
fnd::ErrorRef errorWithCodeTitleDetailUserInfo(int64_t code, const std::optional<std::string>& title,
                                               const std::optional<std::string>& detail, const fnd::Value& userInfo);
bool isVyError(const fnd::Error& error);
int64_t wsCode(const fnd::Error& error);
// "title" and "detail" of the user info; nil when missing or the JSON null.
std::optional<std::string> wsTitle(const fnd::Error& error);
std::optional<std::string> wsDetail(const fnd::Error& error);

}  // namespace NSErrorTools
