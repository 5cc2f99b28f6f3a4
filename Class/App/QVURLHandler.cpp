/*
 * Turns a link of the program's own scheme into navigation. The link is cut into host and query by
 * hand, the host selects a branch, and the branch reads its arguments from the query. The result
 * is false for a foreign scheme, a missing delegate, an unknown host or a branch that needs a
 * signed-in user when nobody is; true means the link was recognised, not that a screen opened.
 * Publishing alone leaves state behind: the starter and its observer stay until the finish
 * notification or a reset.
 */
#include "Class/App/QVURLHandler.h"

#include <set>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"
#include "Class/Controllers/RUXI-Common/QVScreenTable.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVHistoryFeedsViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The pieces of a query joined by `separator`, each split at "=" into exactly a
// key and a value; anything else is dropped.
std::vector<std::pair<std::string, std::string>> urlHandlerPairs(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& piece : fnd::split(query, "&")) {
    auto parts = fnd::split(piece, "=");
    // "a=1&b&c=2=3" yields only the pair a, 1: "b" has one part and "c=2=3" has three. Repeated
    // keys are all kept, in order, which lets a publish link name several tags.
    if (parts.size() != 2) continue;
    pairs.emplace_back(std::move(parts[0]), std::move(parts[1]));
  }
  return pairs;
}

// The host, the query and whether the link is of our scheme at all. The host
// is read from the text after "://" up to "/", "?" or "#", so a link whose
// query holds characters a strict parser refuses is still read.
struct URLHandlerLink {
  bool ours = false;
  std::string host;
  std::string query;
};

URLHandlerLink urlHandlerReadLink(const std::string& url) {
  URLHandlerLink link;
  // The colon is part of the prefix, so a longer scheme that merely begins with ours does not
  // match. The comparison is case-sensitive, and the "//" after it is optional.
  const std::string prefix = std::string(kQVURLScheme) + ":";
  if (url.compare(0, prefix.size(), prefix) != 0) return link;
  link.ours = true;
  std::string rest = url.substr(prefix.size());
  if (rest.compare(0, 2, "//") == 0) rest = rest.substr(2);
  // The fragment is cut before the query is looked for, so a "?" inside it is not taken for the
  // start of a query: "//tag#x?y=1" has the host "tag" and an empty query.
  const size_t hash = rest.find('#');
  if (hash != std::string::npos) rest = rest.substr(0, hash);
  const size_t question = rest.find('?');
  if (question != std::string::npos) {
    link.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  // By now the query is gone, so slashes of an address carried in it cannot affect the host.
  // Without a slash the whole rest is the host. If decoding fails the host is empty and matches no
  // branch.
  const size_t slash = rest.find('/');
  link.host = fnd::percentDecode(rest.substr(0, slash)).value_or("");
  return link;
}

std::optional<std::string> urlHandlerValue(const fnd::Dictionary& info, const char* key) {
  const fnd::Value* value = info.find(key);
  // A missing key and a value that is not text both give nil.
  const std::string* text = value ? value->stringPtr() : nullptr;
  if (!text) return std::nullopt;
  return *text;
}

}  // namespace

// The publish starter lives from a link's compose flow to its end notification.
RUXI_RESET_HOOK(QVURLHandler, 20) {
  if (auto handler = QVSingletonObject::madeInstance<QVURLHandler>()) handler->resetForTesting();
}

void QVURLHandler::resetForTesting() {
  publishStarter_.reset();
  publishFinishObserver_ = {};
}

bool QVURLHandler::handleOpenURL(const std::string& url, const std::shared_ptr<AppDelegate>& appDelegate) {
  static const std::set<std::string> kOverCurrentScreen = {"publish",  "invite",   "bindmobile",
                                                           "bindsina", "embedurl", "verifyFAQurl"};
  // Hosts in the set open over the current screen with animation; all others first return to the
  // main tabs and then open without it.
  const bool over = kOverCurrentScreen.count(urlHandlerReadLink(url).host) != 0;
  return handleOpenURL(url, appDelegate, !over, over);
}

bool QVURLHandler::handleOpenURL(const std::string& url, const std::shared_ptr<AppDelegate>& appDelegate, bool revert,
                                 bool animated) {
  fnd::assertMainThread();
  const URLHandlerLink link = urlHandlerReadLink(url);
  if (!link.ours || !appDelegate) return false;
  // Runs before the visible screen is read below, so that screen is the one left after the return,
  // not one just dismissed.
  if (revert) appDelegate->dismissAllViewControllersAndRevertToMainTabViewController();

  const bool signedIn = QVLoginManager::getInstance()->isLoggedIn();
  auto root = appDelegate->navigationController();
  auto visible = root ? root->visibleViewController() : nullptr;
  const std::string& host = link.host;
  // Values are still percent-encoded here; a branch that needs decoded text, such as "tag",
  // decodes it itself.
  const fnd::Dictionary info = infoFromOAuthRequestReturnString(link.query);

  if (host == "post") {
    auto post = QVPostItemFactory::getInstance()->postItemWithPostId(urlHandlerValue(info, "postId"));
    // A post that could not be made opens nothing, yet the link still counts as handled.
    if (post && root)
      QVPresetHandler::getInstance()->pushDetailFromViewController(root, 7, 0, post, {}, false, false, std::nullopt);
    return true;
  }
  if (host == "tag") {
    std::optional<std::string> name = urlHandlerValue(info, "tag");
    if (name) name = fnd::percentDecode(*name);
    QVHomeTimelineServices::pushTag(root, QVTagItemFactory::getInstance()->tagItemWithTag(name));
    return true;
  }
  if (host == "profile") {
    auto person = QVPersonItemFactory::getInstance()->personItemWithPersonId(urlHandlerValue(info, "userId"));
    if (person && root) root->pushViewController(QVProfileRootViewController::initWithPersonItem(person), animated);
    return true;
  }
  // A signed-out user stops at the first operand, so no starter or observer is made.
  if (host == "publish") return signedIn && getInstance()->startPublishing(link.query, visible);
  if (host == "invite") {
    if (!signedIn) return false;
    qvscreens::presentInNavigation(visible, "QVInviteFriendsRootViewController", animated);
    return true;
  }
  if (host == "bindmobile") {
    if (!signedIn) return false;
    QVLoginManager::getInstance()->alertBindToMobileWithViewController(visible, {}, {});
    return true;
  }
  if (host == "bindsina") {
    if (!signedIn) return false;
    QVLoginManager::getInstance()->bindToPlatform(
        2, visible,
        [] { fnd::NotificationCenter::defaultCenter().post(kEmbedURLSinaAuthorizationSuccessNotification); }, {});
    return true;
  }
  if (host == "embedurl") {
    // The in-app web page over the current screen, its bar shown; the page
    // itself decides what it may load.
    auto page = qvscreens::makeWebPage(urlStringFromEmbedUrlQuery(link.query));
    if (page && visible) {
      auto navigation = std::make_shared<QVRXNavigationController>(page);
      navigation->setNavigationBarHidden(false, false);
      visible->presentViewController(navigation, animated);
    }
    return true;
  }
  if (host == "history") {
    if (!signedIn) return false;
    if (root) root->pushViewController(std::make_shared<QVHistoryFeedsViewController>(), animated);
    return true;
  }
  if (host == "playlist") {
    if (!signedIn) return false;
    if (root) root->pushViewController(std::make_shared<QVPlaylistFeedsViewController>(), animated);
    return true;
  }
  // "dailyspank", "verifyFAQurl" and anything else: nothing.
  return false;
}

bool QVURLHandler::startPublishing(const std::string& query, const std::shared_ptr<ui::ViewController>& visible) {
  if (!visible) return false;
  const fnd::Value info = infoFromPublishURLQueryString(query);
  if (!info["tag"].isArray()) return false;
  // Observed before the session starts, so a finish posted during the start is not missed.
  publishFinishObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVPublishStarterDidFinishPublishNotification, this, &QVURLHandler::publishStaterDidFinish);
  // A starter left from an earlier link that has not finished is used again.
  if (!publishStarter_) publishStarter_ = std::make_shared<QVPublishSessionStarter>();
  // The compose flow's own rule for a link's channel names: trimmed, none empty or holding ",".
  publishStarter_->startPublishSessionWithViewControllerFromImagePickerTagsMentions(
      visible, false, QVPublishSessionStarter::channelNamesOfPublishLinkQuery(query), fnd::Value());
  return true;
}

void QVURLHandler::publishStaterDidFinish(const fnd::Notification&) {
  // Both are dropped together, so the next publish link begins with a new starter.
  publishFinishObserver_ = {};
  publishStarter_.reset();
}

std::optional<std::string> QVURLHandler::urlStringFromEmbedUrlQuery(const std::string& query) {
  const size_t equals = query.find('=');
  if (equals == std::string::npos || query.compare(0, equals, "url") != 0) return std::nullopt;
  return query.substr(equals + 1);
}

fnd::Value QVURLHandler::infoFromPublishURLQueryString(const std::string& query) {
  fnd::Array tags;
  for (const auto& [key, value] : urlHandlerPairs(query)) {
    if (key != "tag") continue;
    // A tag that cannot be decoded is left out and the others stay.
    if (auto decoded = fnd::percentDecode(value)) tags.push_back(fnd::Value(*decoded));
  }
  fnd::Dictionary info;
  // Set even when no tag was found, so startPublishing sees an empty array rather than a missing
  // key and still opens the compose flow.
  info.set("tag", fnd::Value(std::move(tags)));
  return fnd::Value(std::move(info));
}

fnd::Dictionary QVURLHandler::infoFromOAuthRequestReturnString(const std::string& query) {
  fnd::Dictionary info;
  for (const auto& [key, value] : urlHandlerPairs(query)) info.set(key, fnd::Value(value));
  return info;
}
