// Subsystem 9: the app shell's screens.
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVSplashViewController.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

void addAppShellScreens(std::vector<Screen>& out) {
  out.push_back(titled(madeScreen("QVMainTabViewController", 9, "The main tabs at launch: the home timelines.",
                                  [](const Context&) { return QVMainTabViewController::make(); }),
                       "精选"));
  out.push_back(local(untitled(screenOf<QVSplashViewController>(9, "The splash at launch."),
                               "the launch picture fills the screen; it has no title")));
  out.push_back(local(screenOf<QVMainSettingsViewController>(9, "The settings, from the own tab's button.")));
}

}  // namespace gallery
