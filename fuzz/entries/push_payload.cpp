// Pushes as the running client gets them (fuzz/AppShellSession.h): a file
// dropped into the push service's drop folder is read
// (ui::RemoteNotifications::checkDropFolder), delivered to the application
// delegate and handled by QVPushHandler (tracking ping, maintenance commands,
// alerts, the go-to table and its screens), in front or from the background.
//
// The first input byte chooses: bit 0 a signed-in user; bit 1 the push comes
// while the application is in the background; bit 2 the person taps it as it
// comes ("<name>.open.json"); bit 3 the person opens it later from the
// delivered list; bit 4 the alert it raises is answered with its second
// button. The rest is the dropped file (at most 16 KiB).
//
// Invariants: the file is read once and gone from the folder; the main tabs
// stay at the bottom of the root stack; a payload that reached the handler
// leaves the badge at 0; a web page a push opens asks only for http addresses
// that are neither the store's nor a closing one; what leaves the application
// is a web address, an "itms" address or one of the store's host.
#include <string>

#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/RemoteNotifications.h"
#include "Platform/UI/ViewController.h"
#include "fuzz/AppShellSession.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 14) + 1) return 0;
  const bool signedIn = data[0] & 1, background = data[0] & 2, tappedAsItComes = data[0] & 4, openedLater = data[0] & 8,
             answerAlert = data[0] & 16;
  const std::string_view file = fuzzsupport::text(data + 1, size - 1);
  // The delivery probe ("cdn") looks up the host it names, a query that would
  // leave the machine; its address handling is the web-address check the
  // alerts' path covers.
  const fnd::Value parsed = fnd::parseJson(file);
  if (parsed.isDict() && parsed["type"].isString() && fnd::toLower(parsed["type"].string()) == "cdn") return 0;

  fuzzapp::Session session(signedIn);
  auto& app = ui::Application::shared();
  auto& pushes = ui::RemoteNotifications::shared();
  app.setDelegate(session.delegate);
  pushes.registerApplication();
  session.settle();
  auto over = std::make_shared<ui::ViewController>();
  session.root->pushViewController(over, false);
  session.settle();

  app.setApplicationState(background ? ui::ApplicationState::Background : ui::ApplicationState::Active);
  const std::string path = ui::RemoteNotifications::dropFolder() + (tappedAsItComes ? "/p.open.json" : "/p.json");
  FUZZ_CHECK(fnd::FileManager::writeFile(path, file, true), "the push is dropped");
  FUZZ_CHECK(pushes.checkDropFolder() == 1, "one dropped push is read");
  FUZZ_CHECK(!fnd::FileManager::fileExists(path), "a read push leaves the folder");
  session.settle();
  bool reachedHandler = !background || tappedAsItComes;
  if (background && !tappedAsItComes && openedLater && !pushes.deliveredNotifications().empty()) {
    FUZZ_CHECK(pushes.openDeliveredNotification(0), "a delivered push opens");
    reachedHandler = true;
    session.settle();
  }
  if (answerAlert) {
    if (auto alert = ui::AlertView::topMostAlert(); alert && alert->numberOfButtons() > 1) {
      alert->dismissWithClickedButtonIndex(1, false);
      session.settle();
    }
  }

  const auto stack = session.root->viewControllers();
  FUZZ_CHECK(!stack.empty() && stack.front() == session.tabs, "the main tabs stay at the bottom of the root stack");
  if (reachedHandler && parsed.isDict()) {
    FUZZ_CHECK(app.applicationIconBadgeNumber() == 0,
               "a handled push leaves the badge at 0, not " + std::to_string(app.applicationIconBadgeNumber()));
  }
  const std::string store = QVEmbedURLViewController::appStoreHost();
  for (const auto& asked : session.webAsked) {
    auto parsed = fnd::URL::parse(asked);
    FUZZ_CHECK(parsed && parsed->scheme() == "http", "a pushed web page loads only http addresses: " + asked);
    FUZZ_CHECK(asked.find("closesmartview") == std::string::npos && asked.find(store) == std::string::npos,
               "a closing or store address is not loaded: " + asked);
  }
  for (const auto& opened : app.openedURLs()) {
    auto parsed = fnd::URL::parse(opened);
    const std::string scheme = parsed ? parsed->scheme() : "";
    FUZZ_CHECK(scheme == "http" || scheme == "https" || scheme == "itms" || opened.find(store) != std::string::npos,
               "only web and store addresses leave the application: " + opened);
  }
  return 0;
}
