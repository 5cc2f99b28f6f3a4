// Pieces of the account suites: random texts, an outside reference (python3)
// run over a list of texts, and the outside services' web APIs played by the
// suite's loopback server (the engines' origins pointed at it).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Class/Controllers/Account/QVSocialSettings.h"

class QVWeiboURLViewController;

namespace accounttest {

// Random UTF-8 texts: ASCII (reserved and unreserved characters, spaces,
// controls), Latin, CJK and emoji, of 0 to maxLength code points.
std::vector<std::string> randomTexts(size_t count, size_t maxLength, uint32_t seed);

// Runs python3 with `expression` evaluated for each text `s` (a str) and
// returns the results as text, in order; empty when python3 failed.
std::vector<std::string> pythonEach(const std::string& expression, const std::vector<std::string>& texts);

// Points every outside service at the loopback origin ("http://127.0.0.1:<port>"):
// the microblog API and upload hosts, WeChat's API and QQ's API base ("<origin>/qq/").
void pointOutsideServicesAt(const std::string& origin);

// The sign-in kits as the launch leaves them, talking to the loopback origin:
// the outside services pointed there, the kits registered, and the URLs the
// outside apps return with handed to the application delegate.
void startSignInKitsAt(const std::string& origin);

// The microblog service's web sign-in page for the kit's account
// (kits::WeiboKit::shared().account()), as the service serves it at
// "/2/oauth2/authorize": its "授权" link (id "approve") goes on to the redirect
// address with the account's tokens, its "拒绝" link (id "deny") with
// "error=access_denied".
std::string weiboAuthorizePage(const std::string& redirect);

// Waits (on the main loop, up to `seconds`) for the sign-in page to show the
// link with this id and follows it as a tap on it does; false when it never came.
bool followWeiboPageLink(QVWeiboURLViewController& page, const std::string& id = "approve", double seconds = 60);

}  // namespace accounttest
