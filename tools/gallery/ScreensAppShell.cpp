// Subsystem 9: the app shell's screens.
#include "Class/Controllers/Account/JXEmbedURLViewController.h"
#include "Class/App/QVAppShowsViewController.h"
#include "Class/App/QVGuideViewController.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVPushSettingsViewController.h"
#include "Class/App/QVSplashViewController.h"
#include "Class/App/QVTermsViewController.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

// Adds the app shell's entries, each under subsystem 9, in the order they are listed. Nothing is
// opened here: an entry only stores a maker, which builds the screen later when it is called with
// a Context. The wrappers titled, local and untitled take an entry by value and return it changed,
// so they nest in any order. The makers here ignore their Context, as these screens need no demo
// item.
void addAppShellScreens(std::vector<Screen>& out) {
  // The title is looked for as a shown label with this text, which is also the tab text the feeds'
  // entries use for the featured page.
  out.push_back(titled(madeScreen("QVMainTabViewController", 9, "The main tabs at launch: the home timelines.",
                                  [](const Context&) { return QVMainTabViewController::make(); }),
                       "精选"));
  auto splash = local(untitled(screenOf<QVSplashViewController>(9, "The splash at launch."),
                               "the launch picture fills the screen; it has no title"));
  // Half a virtual second replaces the default of 3, so the picture is taken while the splash is
  // still up.
  splash.settleSeconds = 0.5;         // it leaves by itself after its time
  splash.animationsEndFirst = false;  // its leaving is an animation
  // push_back copies the entry, so the timings have to be set before this line.
  out.push_back(splash);
  out.push_back(local(untitled(screenOf<QVGuideViewController>(9, "The first-launch guide pages."),
                               "full-screen pictures with a button; no title")));
  out.push_back(local(screenOf<QVMainSettingsViewController>(9, "The settings, from the own tab's button.")));
  out.push_back(screenOf<QVPushSettingsViewController>(9, "The notification settings."));
  out.push_back(screenOf<QVTermsViewController>(9, "The terms of use (a web page)."));
  out.push_back(screenOf<QVAppShowsViewController>(9, "The maker's other apps (a web page)."));
  // The host is asked for inside the maker, so the address follows the web host in force when the
  // screen is made, not when the catalogue is built.
  out.push_back(madeScreen("JXEmbedURLViewController", 9, "An in-app web page from a link.", [](const Context&) {
    // A link to the product's page about verified accounts, on the web host.
    return std::make_shared<JXEmbedURLViewController>("http://" + NSStringRUXI::webHost() + "/faq/verified");
  }));
  out.push_back(madeScreen("QVWeiboURLViewController", 9, "The microblog's authorisation page.", [](const Context&) {
    // The address the sign-in with the microblog opens.
    const WeiboEngine::Params params = {{"response_type", fnd::Value("code")},
                                        {"scope", fnd::Value("all")},
                                        {"client_id", fnd::Value(QVSocialSettings::weiboAppKey())},
                                        {"redirect_uri", fnd::Value(QVSocialSettings::weiboRedirectURI())},
                                        {"display", fnd::Value("mobile")}};
    // The origin and the path are joined as they are, with no slash added between them. The
    // parameters are handed over separately for the serializer to put into the address.
    return std::make_shared<QVWeiboURLViewController>(WeiboEngine::serializeURLParamsHttpMethod(
        QVSocialSettings::weiboOAuthOrigin() + WeiboEngine::kAuthorizePath, params, "GET"));
  }));
}

}  // namespace gallery
