/*
 * Ties the pool's contents to the application's memory warnings. The constructor registers an
 * observer whose callback captures the bare this pointer, so the destructor has to remove it
 * before the pool is gone.
 */
#include "QVCore/VyCore/Core/QVObjectsPool.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"

QVObjectsPool::QVObjectsPool() {
  fnd::NotificationCenter::defaultCenter().addObserver(this, fnd::kApplicationDidReceiveMemoryWarningNotification,
                                                       [this](const fnd::Notification&) {
                                                         // Released after the pool is empty, so a destructor that touches the pool
                                                         // sees it settled.
                                                         NSMutableSetTools::ValueSet released;
                                                         // The swap leaves objectsPool_ empty at once; the
                                                         // old contents go when the local set leaves scope at
                                                         // the end of the callback.
                                                         released.swap(objectsPool_);
                                                       });
}

QVObjectsPool::~QVObjectsPool() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

RUXI_RESET_HOOK(QVObjectsPool, 0) {
  if (auto pool = QVSingletonObject::madeInstance<QVObjectsPool>()) pool->setObjectsPool({});
}
