// QVSingletonObject: base of the program's singletons. Each subclass offers its
// own static getInstance(), made once (thread-safe) on first use and kept for the
// life of the process:
//
//   class FWStat : public QVSingletonObject {
//    public:
//     static std::shared_ptr<FWStat> getInstance() { return sharedInstance<FWStat>(); }
//   };
#pragma once

#include <memory>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVSingletonObject : public fnd::Object {
 public:
  // Does nothing; kept as the base's one operation.
  void pass() {}
  RUXI_CLASS(QVSingletonObject, fnd::Object)

 protected:
  template <class T>
  static std::shared_ptr<T> sharedInstance() {
    // Function-local statics are initialised once, thread-safe.
    static const std::shared_ptr<T> instance = std::make_shared<T>();
    return instance;
  }
};
