// The application's own links (QVURLHandler::handleOpenURL) in the running
// client's root stack (fuzz/AppShellSession.h): the host, the query forms,
// the in-app web page of "embedurl" and the compose flow of "publish".
//
// The first input byte chooses: bit 0 a signed-in user; bit 1 the link comes
// from outside (the host decides whether the main tabs come back first), else
// bit 2 says whether they do; bit 3 puts "ruxizezazed://" before the rest.
// The rest is the link (at most 4 KiB).
//
// Invariants: a link of another scheme answers NO and leaves the screens as
// they were; a link answered YES names a host the handler knows, and while
// nobody is signed in never one that needs an account; the main tabs stay at
// the bottom of the root stack; the channel names a publish link gives the
// compose flow are trimmed, none empty or holding ","; a web page a link opens
// asks only for http addresses that are neither the store's nor a closing
// one, and what it sends outside the application is an "itms" or https
// address or one of the store's host.
#include <set>
#include <string>

#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/ViewController.h"
#include "fuzz/AppShellSession.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The host as the link's reader is documented to take it: the text after
// "<scheme>:" and an optional "//", up to "/", "?" or "#", percent-decoded.
std::string hostOfLink(const std::string& url) {
  const std::string prefix = std::string(kQVURLScheme) + ":";
  std::string rest = url.substr(prefix.size());
  if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  return fnd::percentDecode(rest).value_or("");
}

std::string queryOfLink(const std::string& url) {
  std::string rest = url.substr(0, url.find('#'));
  const size_t question = rest.find('?');
  return question == std::string::npos ? "" : rest.substr(question + 1);
}

bool isTrimmed(const std::string& s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4097) return 0;
  const bool signedIn = data[0] & 1, fromOutside = data[0] & 2, revert = data[0] & 4;
  std::string url(fuzzsupport::text(data + 1, size - 1));
  if (data[0] & 8) url = std::string(kQVURLScheme) + "://" + url;

  static const std::set<std::string> kHosts = {"post",       "tag",      "profile",  "publish", "invite",
                                               "bindmobile", "bindsina", "embedurl", "history", "playlist"};
  static const std::set<std::string> kNeedAccount = {"publish",  "invite",  "bindmobile",
                                                     "bindsina", "history", "playlist"};

  fuzzapp::Session session(signedIn);
  // A plain screen over the tabs, as when a link comes while the person is somewhere.
  auto over = std::make_shared<ui::ViewController>();
  session.root->pushViewController(over, false);
  session.settle();

  const bool ours = url.rfind(std::string(kQVURLScheme) + ":", 0) == 0;
  const bool handled = fromOutside ? QVURLHandler::handleOpenURL(url, session.delegate)
                                   : QVURLHandler::handleOpenURL(url, session.delegate, revert, false);
  session.settle();

  if (!ours) {
    FUZZ_CHECK(!handled, "a link of another scheme is not handled: " + url);
    FUZZ_CHECK(session.root->topViewController() == over && !over->presentedViewController() &&
                   session.root->viewControllers().size() == 2,
               "a link of another scheme leaves the screens as they were: " + url);
  }
  if (handled) {
    const std::string host = hostOfLink(url);
    FUZZ_CHECK(kHosts.count(host), "a handled link names a known host: \"" + host + "\" in " + url);
    FUZZ_CHECK(signedIn || !kNeedAccount.count(host), "a host that needs an account does nothing signed out: " + url);
    if (host == "publish") {
      for (const auto& name : QVPublishSessionStarter::channelNamesOfPublishLinkQuery(queryOfLink(url))) {
        FUZZ_CHECK(!name.empty() && name.find(',') == std::string::npos && isTrimmed(name),
                   "a publish link's channel name is trimmed, not empty, without \",\": \"" + name + "\"");
      }
    }
  }
  const auto stack = session.root->viewControllers();
  FUZZ_CHECK(!stack.empty() && stack.front() == session.tabs, "the main tabs stay at the bottom of the root stack");

  const std::string store = QVEmbedURLViewController::appStoreHost();
  for (const auto& asked : session.webAsked) {
    auto parsed = fnd::URL::parse(asked);
    FUZZ_CHECK(parsed && parsed->scheme() == "http", "a linked web page loads only http addresses: " + asked);
    FUZZ_CHECK(asked.find("closesmartview") == std::string::npos && asked.find(store) == std::string::npos,
               "a closing or store address is not loaded: " + asked);
  }
  for (const auto& opened : ui::Application::shared().openedURLs()) {
    auto parsed = fnd::URL::parse(opened);
    const std::string scheme = parsed ? parsed->scheme() : "";
    FUZZ_CHECK(scheme == "itms" || scheme == "https" || opened.find(store) != std::string::npos,
               "only store and https addresses leave the application: " + opened);
  }
  return 0;
}
