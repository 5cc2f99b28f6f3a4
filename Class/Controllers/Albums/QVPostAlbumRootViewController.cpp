/*
 * Shows two album lists as the pages of one pager. The first viewDidLoad names the page classes
 * and their captions before the base class's viewDidLoad runs, so the pages are registered by
 * then.
 */
#include "Class/Controllers/Albums/QVPostAlbumRootViewController.h"

#include "Class/Controllers/Albums/QVPostAlbumFavorViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumMineViewController.h"
#include "Platform/Foundation/Localization.h"

QVPostAlbumRootViewController::QVPostAlbumRootViewController() { setTitle(fnd::localizedString("我的专辑")); }

void QVPostAlbumRootViewController::viewDidLoad() {
  // The children are adopted once the screen is owned.
  if (!childrenMade_) {
    // Set before registering, so a repeated viewDidLoad does not register the pages again.
    childrenMade_ = true;
    // Classes and captions pair by position, so reorder both lists together.
    initWithViewControllerClassesTabItems({std::string(QVPostAlbumMineViewController::staticClassName()),
                                           std::string(QVPostAlbumFavorViewController::staticClassName())},
                                          {fnd::localizedString("我创建的专辑"), fnd::localizedString("我喜欢的专辑")});
  }
  QVRXPagerRootViewController::viewDidLoad();
}

void QVPostAlbumRootViewController::childViewControllerViewWillLoad(
    const std::shared_ptr<QVRXBaseViewController>& child, size_t index) {
  QVRXPagerRootViewController::childViewControllerViewWillLoad(child, index);
  child->setShouldNotOverrideParentNavigationItems(true);
}
