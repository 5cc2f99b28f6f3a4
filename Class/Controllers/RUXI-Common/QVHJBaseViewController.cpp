#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"

#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Class/RUXI-Common/Statistics/QVHJStat.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Platform/Foundation/Clock.h"

QVHJBaseViewController::QVHJBaseViewController() { QVHJBaseViewController::initSettings(); }

QVHJBaseViewController::~QVHJBaseViewController() { UIViewControllerTools::forgetMarks(*this); }

void QVHJBaseViewController::initSettings() { UIViewControllerTools::setGatherLogEnable(*this, true); }

void QVHJBaseViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  UIViewControllerTools::setViewAppearDate(*this, fnd::now());
  if (UIViewControllerTools::gatherLogEnable(*this)) {
    QVHJStat::getInstance()->addStatObjectForType(UIViewControllerTools::vcName(*this), 1);
    QVDataMonitor::getInstance()->logViewWillAppearWithViewController(*this);
  }
}

void QVHJBaseViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  UIViewControllerTools::uploadViewControllerGatherLog(*this);
  if (UIViewControllerTools::gatherLogEnable(*this)) {
    QVHJStat::getInstance()->addStatObjectForType(UIViewControllerTools::vcName(*this), 2);
    QVDataMonitor::getInstance()->logViewWillDisappearWithViewController(*this);
  }
}
