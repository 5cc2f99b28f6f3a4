/*
 * Sets up the shared persons list for the people someone follows, differing from the followers
 * list in its request model, texts and row class. Both factories end in the same initialiser of
 * the base class.
 */
#include "Class/Controllers/Profile/QVProfileFollowingsViewController.h"

#include <cmath>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

std::shared_ptr<QVProfileFollowingsViewController> QVProfileFollowingsViewController::initWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person) {
  auto screen = std::make_shared<QVProfileFollowingsViewController>();
  // No preloaded group is passed, and the rows use the base's default class.
  screen->initWithTitlePersonItemPreloadPersonsGroupRequestModelPersonCellItemClass(
      std::string(kTitle), person, nullptr, std::make_shared<WSQVProfileFollowingsRequestModel>(),
      kDefaultPersonCellItemClass);
  return screen;
}

std::shared_ptr<QVProfileFollowingsViewController> QVProfileFollowingsViewController::initWithMyself() {
  // The account's person is looked up at the time of the call.
  return initWithPersonItem(WSQVAccountItem::getInstance()->myselfPersonItem());
}

void QVProfileFollowingsViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  // Follows the base's viewDidLoad. A fractional height is rounded down before the cast: 600.5 -
  // 64 gives 536.
  setEmptyTableCellItemTipStringWithImageCellHeight(
      kEmptyTip, false, static_cast<unsigned long>(std::floor(UIDeviceTools::screenHeight() - 64)));
}
