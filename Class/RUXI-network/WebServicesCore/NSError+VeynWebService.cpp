/*
 * Builds the first family's errors, with the shorter maker forwarding to the longer one, and tells
 * which codes are fatal.
 */
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"

namespace NSErrorVeynWebService {

fnd::ErrorRef errorWithErroTitleDescriptionErrorCode(const std::optional<std::string>& title,
                                                     const std::optional<std::string>& description, int64_t code) {
  return errorWithErroTitleDescriptionErrorCodeOtherInfo(title, description, code, fnd::Value());
}

fnd::ErrorRef errorWithErroTitleDescriptionErrorCodeOtherInfo(const std::optional<std::string>& title,
                                                              const std::optional<std::string>& description,
                                                              int64_t code, const fnd::Value& otherInfo) {
  fnd::Dictionary info;
  // Narrowed to 32 bits here, while the error's own code below keeps all 64.
  info.set(kErrorCodeKey, fnd::Value(static_cast<int32_t>(code)));
  // Absent texts are stored as "", so both keys exist in errors made here.
  info.set(kErrorTitleKey, fnd::Value(title.value_or("")));
  info.set(kErrorDescriptionKey, fnd::Value(description.value_or("")));
  if (!otherInfo.isNil()) info.set(kErrorOtherInfoKey, otherInfo);
  return fnd::Error::make(kErrorDomain, code, std::move(info));
}

// Both ends are included: 804 and 807 are fatal, 803 and 808 are not. The test looks at the number
// alone, so it suits first-family errors; in the second family 804 is wsRequestParamError.
bool isFatalError(const fnd::Error& error) { return error.code() >= 804 && error.code() <= 807; }

}  // namespace NSErrorVeynWebService
