// Subsystems 15 and 16: publishing; profiles and relations.
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

void addPublishScreens(std::vector<Screen>& out) {}

void addProfileScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVMyProfileViewController>(16, "The own tab: the signed-in person's tiles."));
  out.push_back(
      madeScreen("QVProfileRootViewController", 16, "Another person's profile with posts and albums.",
                 [](const Context& c) { return QVProfileRootViewController::initWithPersonItem(c.person()); }));
}

}  // namespace gallery
