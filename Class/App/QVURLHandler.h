// QVURLHandler: the one reader of the application's own links,
// "ruxizezazed://<host>?<query>". The host names what opens: a post, a
// channel, a profile, the compose flow, the invitation screen, a binding, an
// in-app web page, the play history or the playlist. Links come from outside
// (the application delegate), from the push handler's web-page targets and
// from links inside conversations and channel headers (through
// QVAppShellServices, which the app shell fills with this handler).
//
// A host that needs a signed-in user answers NO and does nothing while nobody
// is signed in; nothing here asks the user to sign in. A screen the host names
// that this program does not have yet is logged and nothing opens.
//
// The shared handler keeps the publish starter of a compose flow opened by a
// link until that flow reports its end.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
// The scheme, kQVURLScheme, is declared with the slot the screens open links through.
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"

class AppDelegate;
class QVPublishSessionStarter;
namespace ui {
class ViewController;
}

class QVURLHandler : public QVSingletonObject {
 public:
  static std::shared_ptr<QVURLHandler> getInstance() { return sharedInstance<QVURLHandler>(); }
  RUXI_CLASS(QVURLHandler, QVSingletonObject)

  // A link from outside: the hosts that open over the current screen
  // ("publish", "invite", "bindmobile", "bindsina", "embedurl",
  // "verifyFAQurl") keep the screens and animate; every other host first
  // returns to the main tabs, unanimated.
  static bool handleOpenURL(const std::string& url, const std::shared_ptr<AppDelegate>& appDelegate);
  // YES when the link was handled; NO for another scheme (nothing changes),
  // an unknown host, or a host that needs a signed-in user while nobody is.
  // With `revert`, the main tabs come back first, whatever the host.
  static bool handleOpenURL(const std::string& url, const std::shared_ptr<AppDelegate>& appDelegate, bool revert,
                            bool animated);
  // A file handed to the program: nothing to do (the delegate accepts it).
  static void openWithRuxi(const std::string&) {}

  // The query forms. The address of an "embedurl" link: the text after the
  // first "=" when the query starts with "url=" (as written, not decoded);
  // nil otherwise.
  static std::optional<std::string> urlStringFromEmbedUrlQuery(const std::string& query);
  // {"tag": [every "tag" value, percent-decoded, in order]}; pairs that are
  // not exactly key=value, and values that do not decode, are dropped.
  static fnd::Value infoFromPublishURLQueryString(const std::string& query);
  // key -> value of every key=value pair (as written); a later key replaces
  // an earlier one, other pieces are dropped.
  static fnd::Dictionary infoFromOAuthRequestReturnString(const std::string& query);

  // The starter of the compose flow a link opened; nil when none is under way.
  const std::shared_ptr<QVPublishSessionStarter>& publishStarter() const { return publishStarter_; }
  // The compose flow ended: the starter goes.
  void publishStaterDidFinish(const fnd::Notification& n);

  // Back to no flow under way (tests).
  void resetForTesting();

 private:
  bool startPublishing(const std::string& query, const std::shared_ptr<ui::ViewController>& visible);
  std::shared_ptr<QVPublishSessionStarter> publishStarter_;
  fnd::NotificationCenter::Token publishFinishObserver_;
};
