/*
 * Reports how long a screen was shown, as a page record (type 3) with its name and seconds,
 * provided logging is enabled for it.
 */
#include "Class/RUXI-Common/Statistics/UIViewController+ZMTools.h"

#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Class/RUXI-Common/Statistics/ZMStatManager.h"
#include "Platform/Foundation/Clock.h"

namespace UIViewControllerZMTools {

void uploadLinkViewControllerGatherLog(ui::ViewController& vc) {
  if (!UIViewControllerTools::gatherLogEnable(vc)) return;
  std::optional<double> appeared = UIViewControllerTools::viewAppearDate(vc);
  // A screen that appeared at 100 and is reported at 112.5 gets 12.5; one without an appear date
  // is still recorded, with 0.
  double length = appeared ? fnd::now() - *appeared : 0;
  ZMStatManager::getInstance()->addStatObjectForType(
      fnd::Value::dict({{"vcName", UIViewControllerTools::vcName(vc)}, {"vcLength", length}}), 3);
}

}  // namespace UIViewControllerZMTools
