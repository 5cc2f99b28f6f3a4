// Request errors of the first request family and the HTTPS base: domain
// "NSError", the code, and the user info "ErrorCode" (the code as a 32-bit
// number), "ErrorTitle" (an English developer label, "" when none),
// "ErrorDescription" (the Chinese user text, "" when none) and, when given,
// "ErrorOtherInfo".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"

namespace NSErrorVeynWebService {

inline constexpr const char* kErrorDomain = "NSError";
inline constexpr const char* kErrorCodeKey = "ErrorCode";
inline constexpr const char* kErrorTitleKey = "ErrorTitle";
inline constexpr const char* kErrorDescriptionKey = "ErrorDescription";
inline constexpr const char* kErrorOtherInfoKey = "ErrorOtherInfo";

fnd::ErrorRef errorWithErroTitleDescriptionErrorCode(const std::optional<std::string>& title,
                                                     const std::optional<std::string>& description, int64_t code);
// With a nil extra object, exactly the three-argument form.
fnd::ErrorRef errorWithErroTitleDescriptionErrorCodeOtherInfo(const std::optional<std::string>& title,
                                                              const std::optional<std::string>& description,
                                                              int64_t code, const fnd::Value& otherInfo);
// 804 to 807: the reply could not be used at all.
bool isFatalError(const fnd::Error& error);

}  // namespace NSErrorVeynWebService
