// Error: the platform's coded error (domain, code, user info). Errors are values
// passed as ErrorRef; nil means no error. No exceptions cross the run loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";
inline constexpr const char* kUnderlyingErrorKey = "NSUnderlyingError";

// Platform domains the stand-ins report in.
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kOSStatusErrorDomain = "NSOSStatusErrorDomain";
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* kCFNetworkErrorDomain = "kCFErrorDomainCFNetwork";

class Error : public Object {
 public:
  Error(std::string domain, int64_t code, Dictionary userInfo = {});
  static std::shared_ptr<Error> make(std::string domain, int64_t code, Dictionary userInfo = {});

  const std::string& domain() const { return domain_; }
  int64_t code() const { return code_; }
  const Dictionary& userInfo() const { return userInfo_; }

  // The user-info description, else "The operation couldn’t be completed.
  // (<domain> error <code>.)".
  std::string localizedDescription() const;
  std::string localizedFailureReason() const;
  std::shared_ptr<Error> underlyingError() const;

  std::string description() const override;
  std::string className() const override { return "NSError"; }
  bool isEqual(const Object& other) const override;

 private:
  std::string domain_;
  int64_t code_;
  Dictionary userInfo_;
};

using ErrorRef = std::shared_ptr<Error>;

}  // namespace fnd
