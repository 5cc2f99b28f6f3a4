// BoxedValue: a value carried where an object is expected, as the platform's
// dictionaries, strings and numbers are objects (a notification's object).
//
// Threading: immutable once made; any thread.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

class BoxedValue : public Object {
 public:
  explicit BoxedValue(Value v) : value_(std::move(v)) {}
  static std::shared_ptr<BoxedValue> make(Value v) { return std::make_shared<BoxedValue>(std::move(v)); }
  // The boxed value of an object, nil when it is no box.
  static Value unbox(const ObjectRef& object) {
    auto box = std::dynamic_pointer_cast<BoxedValue>(object);
    return box ? box->value_ : Value();
  }
  const Value& value() const { return value_; }
  std::string description() const override { return value_.description(); }
  std::string className() const override { return "BoxedValue"; }
  bool isEqual(const Object& other) const override {
    auto* box = dynamic_cast<const BoxedValue*>(&other);
    return box && box->value_ == value_;
  }

 private:
  Value value_;
};

}  // namespace fnd
