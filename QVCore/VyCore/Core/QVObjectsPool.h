// QVObjectsPool: keeps objects alive until memory runs low. Emptied on every
// memory warning of the application. Main thread only.
#pragma once

#include <memory>

#include "QVCore/VyCore/Core/Categories/NSMutableSet+Tools.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVObjectsPool : public QVSingletonObject {
 public:
  static std::shared_ptr<QVObjectsPool> getInstance() { return sharedInstance<QVObjectsPool>(); }

  QVObjectsPool();
  ~QVObjectsPool() override;

  NSMutableSetTools::ValueSet& objectsPool() { return objectsPool_; }
  void setObjectsPool(NSMutableSetTools::ValueSet pool) { objectsPool_ = std::move(pool); }

  RUXI_CLASS(QVObjectsPool, QVSingletonObject)

 private:
  NSMutableSetTools::ValueSet objectsPool_;
};
