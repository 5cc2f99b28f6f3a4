/*
 * Builds coded errors and derives their texts from the user info. The description falls back to a
 * sentence made from domain and code, and the debug text embeds that same result.
 */
#include "Platform/Foundation/Error.h"

#include "Platform/Foundation/Format.h"

namespace fnd {

Error::Error(std::string domain, int64_t code, Dictionary userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

std::shared_ptr<Error> Error::make(std::string domain, int64_t code, Dictionary userInfo) {
  return std::make_shared<Error>(std::move(domain), code, std::move(userInfo));
}

std::string Error::localizedDescription() const {
  // Anything but a string under this key is ignored, so domain "D" with code 5 then ends in "(D
  // error 5.)".
  const Value& v = userInfo_.get(kLocalizedDescriptionKey);
  if (v.isString()) return v.string();
  return format("The operation couldn\u2019t be completed. (%@ error %ld.)", domain_, code_);
}

std::string Error::localizedFailureReason() const { return userInfo_.get(kLocalizedFailureReasonKey).string(); }

std::shared_ptr<Error> Error::underlyingError() const { return userInfo_.get(kUnderlyingErrorKey).objectAs<Error>(); }

std::string Error::description() const {
  return format("Error Domain=%@ Code=%ld \"%@\" UserInfo=%@", domain_, code_, localizedDescription(),
                Value(userInfo_));
}

bool Error::isEqual(const Object& other) const {
  auto* e = dynamic_cast<const Error*>(&other);
  // User info counts too: two POSIX errors with one code but different paths are unequal.
  return e && e->domain_ == domain_ && e->code_ == code_ && e->userInfo_ == userInfo_;
}

}  // namespace fnd
