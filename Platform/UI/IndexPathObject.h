// IndexPathObject: an index path as an object, for the places that carry one
// inside a Value (an action's information dictionary), as the platform's
// index path is an object.
#pragma once

#include <memory>

#include "Platform/Foundation/Object.h"
#include "Platform/UI/IndexPath.h"

namespace ui {

class IndexPathObject : public fnd::Object {
 public:
  explicit IndexPathObject(IndexPath path) : path_(path) {}
  static std::shared_ptr<IndexPathObject> make(IndexPath path) { return std::make_shared<IndexPathObject>(path); }
  const IndexPath& indexPath() const { return path_; }
  std::string description() const override { return path_.description(); }
  std::string className() const override { return "NSIndexPath"; }
  bool isEqual(const fnd::Object& other) const override {
    auto* o = dynamic_cast<const IndexPathObject*>(&other);
    return o && o->path_ == path_;
  }
  size_t hash() const override { return static_cast<size_t>(path_.section * 1000003 + path_.row); }

 private:
  IndexPath path_;
};

}  // namespace ui
