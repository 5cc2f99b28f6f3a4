// QVSingletonObject: base of the program's singletons. Each subclass offers its
// own static getInstance(), made once (thread-safe) on first use and kept for the
// life of the process:
//
//   class FWStat : public QVSingletonObject {
//    public:
//     static std::shared_ptr<FWStat> getInstance() { return sharedInstance<FWStat>(); }
//   };
//
// Each subclass's file registers its reset hook (or marks it RUXI_STATELESS);
// a hook resets madeInstance<T>(), so running the hooks never makes a
// singleton a test did not use.
#pragma once

#include <atomic>
#include <memory>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/ResetHooks.h"

class QVSingletonObject : public fnd::Object {
 public:
  // Does nothing; kept as the base's one operation.
  void pass() {}
  RUXI_CLASS(QVSingletonObject, fnd::Object)

 protected:
  template <class T>
  static std::shared_ptr<T> sharedInstance() {
    // Function-local statics are initialised once, thread-safe.
    static const std::shared_ptr<T> instance = [] {
      auto made = std::make_shared<T>();
      madeFlag<T>().store(true);
      return made;
    }();
    return instance;
  }

 public:
  // The instance when it has been made, else nil (it is not made here).
  template <class T>
  static std::shared_ptr<T> madeInstance() {
    return madeFlag<T>().load() ? sharedInstance<T>() : nullptr;
  }

 private:
  template <class T>
  static std::atomic<bool>& madeFlag() {
    static std::atomic<bool> made{false};
    return made;
  }
};

RUXI_STATELESS(QVSingletonObject, "the instances belong to the subclasses, whose files reset them");
