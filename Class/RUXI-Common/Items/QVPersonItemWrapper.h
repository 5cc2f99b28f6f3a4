// QVPersonItemWrapper: the person identity map's weak holder of one person.
#pragma once

#include <memory>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVPersonItemWrapper : public fnd::Object {
 public:
  QVPersonItemWrapper() = default;
  explicit QVPersonItemWrapper(const std::shared_ptr<QVPersonItem>& item) : weakPersonItem_(item) {}
  RUXI_CLASS(QVPersonItemWrapper, fnd::Object)

  // The person, or nil once it has been freed.
  std::shared_ptr<QVPersonItem> weakPersonItem() const { return weakPersonItem_.lock(); }
  void setWeakPersonItem(const std::shared_ptr<QVPersonItem>& item) { weakPersonItem_ = item; }
  // YES once the person has been freed (or was never set).
  bool isEmpty() const { return weakPersonItem_.expired(); }

 private:
  std::weak_ptr<QVPersonItem> weakPersonItem_;
};
