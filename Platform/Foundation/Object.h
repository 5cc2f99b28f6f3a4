// Object: the root of every program object that can travel inside a Value
// (data items, views, errors, cell items). Reference-counted through shared_ptr;
// "nil" is an empty pointer. Identity equality unless a subclass says otherwise.
#pragma once

#include <memory>
#include <string>

namespace fnd {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The text "%@" prints for this object.
  virtual std::string description() const;
  // The class name as the system spells it ("QVPostItem"); used in keys and logs.
  virtual std::string className() const { return "Object"; }
  virtual bool isEqual(const Object& other) const { return this == &other; }
  virtual size_t hash() const;
};

using ObjectRef = std::shared_ptr<Object>;

// Downcast helper: nil when the object is not a T.
template <class T>
std::shared_ptr<T> objectCast(const ObjectRef& o) {
  return std::dynamic_pointer_cast<T>(o);
}

}  // namespace fnd
