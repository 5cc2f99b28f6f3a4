/*
 * Turns class names and web addresses into screens and shows them. push and presentInNavigation
 * both build through make, which looks the name up in the class registry, and pushWebPage builds
 * through makeWebPage. A false result means that nothing was shown.
 */
#include "Class/Controllers/RUXI-Common/QVScreenTable.h"

#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace qvscreens {

std::shared_ptr<ui::ViewController> make(const std::string& className) {
  // A registered class that is not a view controller becomes null here too, so it is logged and
  // refused like a name without a class.
  auto screen = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make(className));
  if (!screen) LOG::info("App", "no screen %@ in this program yet: nothing opens", className);
  return screen;
}

bool push(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& className, bool animated) {
  // Checked before make, so without a navigation controller no screen is built and nothing is
  // logged.
  if (!navigation) return false;
  auto screen = make(className);
  if (!screen) return false;
  navigation->pushViewController(screen, animated);
  return true;
}

bool presentInNavigation(const std::shared_ptr<ui::ViewController>& presenter, const std::string& className,
                         bool animated) {
  if (!presenter) return false;
  auto screen = make(className);
  if (!screen) return false;
  presenter->presentViewController(std::make_shared<QVRXNavigationController>(screen), animated);
  return true;
}

std::shared_ptr<ui::ViewController> makeWebPage(const std::optional<std::string>& address) {
  return std::make_shared<QVEmbedURLViewController>(address.value_or(""));
}

bool pushWebPage(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& address,
                 bool animated) {
  if (!navigation) return false;
  auto page = makeWebPage(address);
  if (!page) return false;
  navigation->pushViewController(page, animated);
  return true;
}

}  // namespace qvscreens
