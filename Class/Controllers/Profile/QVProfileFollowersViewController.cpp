/*
 * Sets up the shared persons list for followers: the factories supply title, request model and row
 * class, and the base class does the loading and display.
 */
#include "Class/Controllers/Profile/QVProfileFollowersViewController.h"

#include <cmath>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

std::shared_ptr<QVProfileFollowersViewController> QVProfileFollowersViewController::initWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person) {
  // Built first and then initialised by the base method, with no preloaded group, so the people
  // come from the request model.
  auto screen = std::make_shared<QVProfileFollowersViewController>();
  screen->initWithTitlePersonItemPreloadPersonsGroupRequestModelPersonCellItemClass(
      std::string(kTitle), person, nullptr, std::make_shared<WSQVProfileFollowersRequestModel>(), kRowClass);
  return screen;
}

std::shared_ptr<QVProfileFollowersViewController> QVProfileFollowersViewController::initWithMyself() {
  // The own list takes the same path as anyone's.
  return initWithPersonItem(WSQVAccountItem::getInstance()->myselfPersonItem());
}

void QVProfileFollowersViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  // Set after the base has loaded its view. The height is rounded down to whole points: 568 - 64
  // gives 504.
  setEmptyTableCellItemTipStringWithImageCellHeight(
      kEmptyTip, false, static_cast<unsigned long>(std::floor(UIDeviceTools::screenHeight() - 64)));
}
