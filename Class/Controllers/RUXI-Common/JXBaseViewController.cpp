/*
 * Adds a background colour and visit statistics to the base's life cycle. Each override runs the
 * base first; appearing and disappearing then record the controller's vcName as type 1 or 2,
 * provided gatherLogEnable allows it at that moment.
 */
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"

#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Class/RUXI-Common/Statistics/UIViewController+ZMTools.h"
#include "Class/RUXI-Common/Statistics/ZMStatManager.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

void JXBaseViewController::viewDidLoad() {
  QVHJBaseViewController::viewDidLoad();
  view()->setBackgroundColor(UIColorJX::JXViewBgColor());
}

void JXBaseViewController::viewWillAppear(bool animated) {
  QVHJBaseViewController::viewWillAppear(animated);
  if (UIViewControllerTools::gatherLogEnable(*this)) {
    ZMStatManager::getInstance()->addStatObjectForType(UIViewControllerTools::vcName(*this), 1);
  }
}

void JXBaseViewController::viewWillDisappear(bool animated) {
  QVHJBaseViewController::viewWillDisappear(animated);
  // Stands outside the test below, so it runs even when gatherLogEnable is false.
  UIViewControllerZMTools::uploadLinkViewControllerGatherLog(*this);
  if (UIViewControllerTools::gatherLogEnable(*this)) {
    ZMStatManager::getInstance()->addStatObjectForType(UIViewControllerTools::vcName(*this), 2);
  }
}
