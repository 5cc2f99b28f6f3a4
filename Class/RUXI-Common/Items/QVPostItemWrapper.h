// QVPostItemWrapper: the post identity map's weak holder of one post.
#pragma once

#include <memory>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;

class QVPostItemWrapper : public fnd::Object {
 public:
  QVPostItemWrapper() = default;
  explicit QVPostItemWrapper(const std::shared_ptr<QVPostItem>& item) : weakPostItem_(item) {}
  RUXI_CLASS(QVPostItemWrapper, fnd::Object)

  // The post, or nil once it has been freed.
  std::shared_ptr<QVPostItem> weakPostItem() const { return weakPostItem_.lock(); }
  void setWeakPostItem(const std::shared_ptr<QVPostItem>& item) { weakPostItem_ = item; }
  bool isEmpty() const { return weakPostItem_.expired(); }

 private:
  std::weak_ptr<QVPostItem> weakPostItem_;
};
