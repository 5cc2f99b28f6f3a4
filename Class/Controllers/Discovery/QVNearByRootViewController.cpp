/*
 * Keeps the two nearby pages looking like one screen while the user switches between them. Each
 * page is given the same header item and a way back to the root as its view is about to load; a
 * tap on the other tab returns that way and changes the current index. The switch then runs in two
 * halves: before it, the old list's offset is stored on the new page and the header's index moves;
 * after it, the new list is reloaded and scrolled to that offset.
 */
#include "Class/Controllers/Discovery/QVNearByRootViewController.h"

#include "Class/Controllers/Discovery/QVNearbyFeedsViewController.h"
#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/Controllers/Discovery/QVNearbyPersonsViewController.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVRXTableViewController.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace nearby {

// The settings path depends on the system: from 6 on, the location switch is reached through the
// privacy entry, which the shorter text leaves out.
std::string deniedTip(bool people) {
  const std::string head = people ? "无法查看附近的人" : "无法查看附近的内容";
  const std::string how = UIDeviceTools::below6() ? "\n\n请到 设置 - 定位服务 中，打开定位服务功能，\n"
                                                  : "\n\n请到 设置 - 隐私 - 定位服务 中\n打开定位服务功能，\n";
  return head + how + "并允许Ruxi访问此功能。\n\n\n\n\n\n\n";
}

}  // namespace nearby

QVNearByRootViewController::QVNearByRootViewController() {
  setShouldNotOverrideParentNavigationItems(true);
  setTitle(nearby::kTitle);
}

// Made on first use, so a page load and a transition get the same instance whichever comes first.
const std::shared_ptr<QVNearbyHeaderCellItem>& QVNearByRootViewController::nearbyHeaderCellItem() {
  if (!nearbyHeaderCellItem_) {
    nearbyHeaderCellItem_ = std::make_shared<QVNearbyHeaderCellItem>();
    nearbyHeaderCellItem_->setCurrentIndex(0);
  }
  return nearbyHeaderCellItem_;
}

void QVNearByRootViewController::viewDidLoad() {
  // The pages are adopted once the screen is owned.
  if (!childrenMade_) {
    // Set before the pages are made, so a second viewDidLoad does not make them again. The order
    // of the names fixes the page indexes, and the header's button tags rely on it: tag 100 is
    // index 0, tag 101 is index 1.
    childrenMade_ = true;
    initWithViewControllerClasses({std::string(QVNearbyFeedsViewController::staticClassName()),
                                   std::string(QVNearbyPersonsViewController::staticClassName())});
  }
  QVRXRootViewController::viewDidLoad();
}

void QVNearByRootViewController::childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child,
                                                                 size_t index) {
  QVRXRootViewController::childViewControllerViewWillLoad(child, index);
  auto page = std::dynamic_pointer_cast<QVNearbyChildViewControllerDelegate>(child);
  if (!page) return;
  page->setNearbyHeaderCellItem(nearbyHeaderCellItem());
  page->setNearbyRootDelegate(std::dynamic_pointer_cast<QVNearbyRootViewControllerDelegate>(shared_from_this()));
}

void QVNearByRootViewController::viewControllersWillTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersWillTransitFrom(from, to);
  auto oldList = std::dynamic_pointer_cast<QVRXTableViewController>(from);
  auto newPage = std::dynamic_pointer_cast<QVNearbyChildViewControllerDelegate>(to);
  // Without a loaded old list there is no offset to read, and the new page keeps the one it had.
  if (oldList && newPage && oldList->isViewLoaded())
    newPage->setNearbyLastContentOffset(oldList->tableView()->contentOffset());
  // The child's tag serves as its page index. The header cell picks it up when the reload after
  // the switch fills it again.
  if (to) nearbyHeaderCellItem()->setCurrentIndex(to->tag());
}

void QVNearByRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                               const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  if (isFirstDisplay()) return;
  auto newList = std::dynamic_pointer_cast<QVRXTableViewController>(to);
  auto newPage = std::dynamic_pointer_cast<QVNearbyChildViewControllerDelegate>(to);
  if (!newList || !newPage) return;
  // Reloading first redraws the header with its new index and puts the current rows in place
  // before the offset is applied to them.
  newList->tableView()->reloadData();
  newList->tableView()->setContentOffset(newPage->nearbyLastContentOffset());
}

void QVNearByRootViewController::nearbyViewControllerAnotherTabTapped(const std::shared_ptr<ui::ViewController>&,
                                                                      long index) {
  // The selected tab reports its taps too; they end here without a transition.
  if (index == currentViewControllerIndex()) return;
  setCurrentViewControllerIndex(index);
}
