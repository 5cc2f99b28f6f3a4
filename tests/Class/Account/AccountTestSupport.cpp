#include "tests/Class/Account/AccountTestSupport.h"

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "tests/support/TestSupport.h"

namespace accounttest {

// The generator is seeded from the argument alone, so equal arguments give the same texts and a
// failing case can be replayed.
std::vector<std::string> randomTexts(size_t count, size_t maxLength, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    std::string s;
    size_t length = rng() % (maxLength + 1);
    for (size_t j = 0; j < length; ++j) {
      // Six equal draws, of which ASCII takes two. The ranges avoid U+0000 and the surrogates:
      // controls run from 0x01 to 0x1F, CJK from 0x4E00 to 0x9DFF.
      switch (rng() % 6) {
        case 0:
        case 1: fnd::appendCodePoint(s, 0x20 + rng() % 0x5F); break;  // printable ASCII
        case 2: fnd::appendCodePoint(s, "!*'();:@&=+$,/?%#[]~-._ "[rng() % 24]); break;
        case 3: fnd::appendCodePoint(s, 0x01 + rng() % 0x1F); break;  // controls
        case 4: fnd::appendCodePoint(s, rng() % 2 ? 0xE0 + rng() % 0x20 : 0x4E00 + rng() % 0x5000); break;
        default: fnd::appendCodePoint(s, 0x1F300 + rng() % 0x300); break;
      }
    }
    out.push_back(s);
  }
  return out;
}

// The expression is pasted into the script as source and may use s, json, hashlib and
// urllib.parse. An empty result also comes from an empty input list, so callers should check the
// size before comparing item by item.
std::vector<std::string> pythonEach(const std::string& expression, const std::vector<std::string>& texts) {
  testsupport::TempDir dir;
  fnd::Array list;
  for (const auto& t : texts) list.push_back(fnd::Value(t));
  auto json = fnd::writeJsonPretty(fnd::Value(std::move(list)));
  if (!json) return {};
  const std::string in = dir.file("in.json");
  if (!fnd::FileManager::writeFile(in, fnd::Bytes(json->begin(), json->end()), true)) return {};
  std::string out;
  // json.dumps escapes non-ASCII by default, so the printed results don't depend on the console's
  // encoding.
  const std::string script =
      "import json, sys, hashlib, urllib.parse\n"
      "texts = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "print(json.dumps([(" +
      expression + ") for s in texts]))\n";
  const std::string scriptPath = dir.file("each.py");
  if (!fnd::FileManager::writeFile(scriptPath, fnd::Bytes(script.begin(), script.end()), true)) return {};
  if (testsupport::runCommand("python3 " + scriptPath + " " + in, &out) != 0) return {};
  fnd::Value parsed = fnd::parseJson(fnd::Bytes(out.begin(), out.end()));
  std::vector<std::string> results;
  if (const fnd::Array* a = parsed.arrayPtr()) {
    for (const auto& v : *a) results.push_back(v.string());
  }
  return results;
}

void pointOutsideServicesAt(const std::string& origin) {
  QVSocialSettings::setWeiboOAuthOrigin(origin);
  QVSocialSettings::setWeiboAPIOrigin(origin);
  QVSocialSettings::setWeiboUploadOrigin(origin);
  QVSocialSettings::setWeChatAPIOrigin(origin);
  QVSocialSettings::setQqAPIBase(origin + "/qq/");
}

void startSignInKitsAt(const std::string& origin) {
  // Comes before the kits are registered, so that they start with the loopback origins already in
  // place.
  pointOutsideServicesAt(origin);
  QVLoginManager::getInstance()->login3thParty();
  kits::setReturnURLHandler([](const std::string& url, const std::string& source) {
    AppDelegate::sharedAppDelegate()->applicationOpenURL(url, source);
  });
}

std::string weiboAuthorizePage(const std::string& redirect) {
  const kits::WeiboAccount& account = kits::WeiboKit::shared().account();
  const std::string joiner = redirect.find('?') == std::string::npos ? "?" : "&amp;";
  // Prints whole seconds without a fraction or exponent, so 7776000.0 gives "7776000".
  const std::string expires = fnd::format("%.0f", account.expiresIn);
  const std::string approve = redirect + joiner + "access_token=" + fnd::percentEncode(account.accessToken) +
                              "&amp;remind_in=" + expires + "&amp;expires_in=" + expires +
                              "&amp;refresh_token=" + fnd::percentEncode(account.refreshToken) +
                              "&amp;uid=" + fnd::percentEncode(account.userID);
  const std::string deny = redirect + joiner + "error=access_denied&amp;error_code=21330";
  return "<html><head><meta charset=\"utf-8\"><title>微博登录</title></head><body style=\"margin:0\">"
         "<h2>授权登录</h2><p>" +
         account.name + "</p><a id=\"approve\" href=\"" + approve +
         "\" style=\"display:block;height:44px\">授权</a><a id=\"deny\" href=\"" + deny +
         "\" style=\"display:block;height:44px\">拒绝</a></body></html>";
}

bool followWeiboPageLink(QVWeiboURLViewController& page, const std::string& id, double seconds) {
  // Matches only an anchor whose href directly follows its id, one space apart and in double
  // quotes; reordering the attributes would make the wait time out.
  const std::string marker = "id=\"" + id + "\" href=\"";
  std::string href;
  const bool shown = fnd::RunLoop::main().runUntil(
      [&] {
        // The condition is checked repeatedly, so a missing or still loading web view just means
        // waiting on.
        if (!page.webView() || page.webView()->isLoading()) return false;
        const std::string& source = page.webView()->pageSource();
        const size_t at = source.find(marker);
        if (at == std::string::npos) return false;
        const size_t start = at + marker.size();
        href = source.substr(start, source.find('"', start) - start);
        return true;
      },
      seconds);
  if (!shown) return false;
  // The source holds the escaped form; without this step "a=1&amp;b=2" would give a parameter
  // called "amp;b".
  href = fnd::replaceAll(href, "&amp;", "&");
  page.webView()->linkActivated(href);
  return true;
}

}  // namespace accounttest
