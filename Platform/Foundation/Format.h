// "%@"-style formatting.
//
// format() takes a printf-style format that is always a literal of our own code:
// "%@" prints the argument's description (nil prints "(null)"), the numeric and
// string conversions follow printf (flags, width, precision honoured; integer
// conversions without an l/ll modifier are 32-bit, as on the platform), "%%" is a
// percent sign. A missing argument prints as nil / 0.
//
// Text from outside (server templates, localized tables) never goes through
// format(): substituteTemplate() replaces only "%@" (in order) and "%%".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "Platform/Foundation/Value.h"

namespace fnd {

class FormatArg {
 public:
  FormatArg(const Value& v) : value_(v) {}
  FormatArg(const char* s) : value_(s) {}
  FormatArg(const std::string& s) : value_(s) {}
  FormatArg(std::string_view s) : value_(std::string(s)) {}
  FormatArg(std::nullptr_t) {}
  FormatArg(bool b) : value_(static_cast<int64_t>(b)) {}
  FormatArg(char c) : value_(static_cast<int64_t>(c)) {}
  template <class T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>, int> = 0>
  FormatArg(T i) : value_(std::is_signed_v<T> ? Value(static_cast<int64_t>(i)) : Value(static_cast<uint64_t>(i))) {}
  FormatArg(double d) : value_(d) {}
  FormatArg(float d) : value_(static_cast<double>(d)) {}
  template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
  FormatArg(const std::shared_ptr<T>& o) : value_(std::static_pointer_cast<Object>(o)) {}
  FormatArg(const void* p) : pointer_(p), isPointer_(true) {}

  const Value& value() const { return value_; }
  const void* pointer() const { return pointer_; }
  bool isPointer() const { return isPointer_; }

 private:
  Value value_;
  const void* pointer_ = nullptr;
  bool isPointer_ = false;
};

std::string formatArgs(std::string_view fmt, const FormatArg* args, size_t count);

template <class... A>
std::string format(std::string_view fmt, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return formatArgs(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return formatArgs(fmt, list, sizeof...(A));
  }
}

// Fills "%@" slots of outside text in order; "%%" becomes "%"; anything else
// (other conversions included) is copied literally. Missing values print "(null)".
std::string substituteTemplate(std::string_view tmpl, std::initializer_list<Value> values);
std::string substituteTemplate(std::string_view tmpl, const Array& values);

}  // namespace fnd
