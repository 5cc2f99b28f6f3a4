/*
 * Maps an optional string onto one generic-password item of the shared keychain, with a missing
 * value and a missing item both written as nullopt, and turns expiry times into text and back.
 */
#include "Class/Controllers/Account/QVSocialKeychain.h"

#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/Format.h"
#include "Platform/Net/Keychain.h"

namespace QVSocialKeychain {

void setPasswordForServiceAccount(const std::optional<std::string>& value, const std::string& service,
                                  const std::string& account) {
  if (!value) {
    deletePasswordForServiceAccount(service, account);
    return;
  }
  net::Keychain::shared().setGenericPassword(service, account, fnd::Bytes(value->begin(), value->end()));
}

std::optional<std::string> passwordForServiceAccount(const std::string& service, const std::string& account) {
  fnd::Bytes secret;
  // An item that exists but holds no bytes comes back as an empty string, not as nullopt.
  if (net::Keychain::shared().copyGenericPassword(service, account, &secret) != net::kErrSecSuccess) {
    return std::nullopt;
  }
  return std::string(secret.begin(), secret.end());
}

void deletePasswordForServiceAccount(const std::string& service, const std::string& account) {
  net::Keychain::shared().deleteGenericPassword(service, account);
}

std::string expiryText(double seconds) { return fnd::format("%lf", seconds); }

double expiryFromText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  char* end = nullptr;
  double value = std::strtod(text->c_str(), &end);
  // "12.5" gives 12.5 and "12abc" gives 12, as text after the number is ignored; "abc" leaves end
  // at the start, and "inf" is not finite, so both give 0.
  return end && end != text->c_str() && std::isfinite(value) ? value : 0;
}

}  // namespace QVSocialKeychain
