#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Strings.h"

std::string QVRXBaseViewController::viewControllerName() const {
  return fnd::replaceAll(fnd::replaceAll(className(), "ViewController", ""), "QV", "");
}

void QVRXBaseViewController::recordStatIdWithObject(const fnd::ObjectRef& object) {
  auto item = fnd::objectCast<QVRawItem>(object);
  if (item && item->qvStatId()) recordStatIdWithId(fnd::Value(*item->qvStatId()));
}

void QVRXBaseViewController::recordStatIdWithId(const fnd::Value& statId) {
  if (statId.isNilOrNull()) return;
  FWStat::getInstance()->addStatObjectForType(statId, 8);
}

void QVRXBaseViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  willAppearDate_ = fnd::now();
}

void QVRXBaseViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  cancelAppRequests();
  if (willAppearDate_ && isLeafViewController()) {
    FWStat::getInstance()->addStatObjectForType(
        fnd::Value::dict({{"name", viewControllerName()}, {"time", fnd::now() - *willAppearDate_}, {"title", title()}}),
        0);
  }
}
