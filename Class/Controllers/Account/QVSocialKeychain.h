// QVSocialKeychain: the outside sign-in engines' values in the keychain, one
// generic-password item per value under the engine's service name and an
// account name ("WeiBoAccessToken" under "WB_<app key>_WeiBoServiceName").
// Stores replace an item; a nil value deletes it. Failures of the keychain are
// ignored: a missing or unreadable item reads as nil. Values are never logged.
//
// Threading: any thread (the keychain's own lock).
#pragma once

#include <optional>
#include <string>

namespace QVSocialKeychain {

void setPasswordForServiceAccount(const std::optional<std::string>& value, const std::string& service,
                                  const std::string& account);
std::optional<std::string> passwordForServiceAccount(const std::string& service, const std::string& account);
void deletePasswordForServiceAccount(const std::string& service, const std::string& account);

// An expiry time as the engines store it ("%lf", seconds since 1970) and read
// back (0 when missing or not a number).
std::string expiryText(double seconds);
double expiryFromText(const std::optional<std::string>& text);

}  // namespace QVSocialKeychain
