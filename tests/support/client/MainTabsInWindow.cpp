/*
 * Puts the main tabs on screen through the shared application delegate, so that the delegate and
 * the window agree on which tabs are in use. show() must run before navigationController() has
 * anything to give; hide() only empties the window and leaves the delegate's references alone.
 */
#include "tests/support/client/MainTabsInWindow.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

namespace testsupport {

void MainTabsInWindow::show(ui::Window& window, std::shared_ptr<QVMainTabViewController> mainTabs) {
  delegate = AppDelegate::sharedAppDelegate();
  tabs = mainTabs ? std::move(mainTabs) : QVMainTabViewController::make();
  // The maker captures its own shared reference, so it stays valid after this struct is gone.
  delegate->setStartScreenMaker([tabs = tabs] { return tabs; });
  delegate->setMainTabViewController(tabs);
  window.setRootViewController(delegate->navigationController());
}

std::shared_ptr<ui::NavigationController> MainTabsInWindow::navigationController() const {
  return delegate ? delegate->navigationController() : nullptr;
}

void MainTabsInWindow::hide(ui::Window& window) { window.setRootViewController(nullptr); }

void nameSignedInPerson(const std::string& name) {
  auto account = WSQVAccountItem::getInstance();
  auto person = std::make_shared<QVPersonItem>();
  // An account without a user id gives the person an empty id.
  person->setQvId(account->uid().value_or(""));
  person->setName(name);
  account->setMyselfPersonItem(person);
}

}  // namespace testsupport
