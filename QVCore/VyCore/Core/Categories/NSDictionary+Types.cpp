/*
 * Reads typed values out of dictionaries whose entries may hold another type than expected. The
 * numeric and boolean reads test in a fixed order: missing key, null, number, string, anything
 * else. Only a null yields the caller's default. The overloads on a plain value go through asDict
 * to the dictionary versions, and the setters wrap a typed value and store it.
 */
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"

#include <cmath>
#include <limits>

#include "Platform/Foundation/Strings.h"

namespace NSDictionaryTypes {

namespace {

// The static object lives on after the call, so asDict can return a reference to it.
const fnd::Dictionary& emptyDict() {
  static const fnd::Dictionary d;
  return d;
}

// The result may refer to data held by v, so use it only while v lives.
const fnd::Dictionary& asDict(const fnd::Value& v) {
  const fnd::Dictionary* d = v.dictPtr();
  return d ? *d : emptyDict();
}

// The truncation toward zero of a double, saturated to the 64-bit range.
int64_t truncated(double d) {
  // Casting a NaN or an out-of-range double to int64_t is undefined behaviour, so these cases are
  // answered before the cast.
  if (std::isnan(d)) return 0;
  // The literal rounds to 2^63, one more than the largest int64_t, so the test must be >= and not
  // >.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

}  // namespace

int64_t integerValueForKey(const fnd::Dictionary& d, std::string_view key, int64_t defaultValue) {
  const fnd::Value* v = d.find(key);
  // A missing key gives 0 even when the caller passed another default.
  if (!v) return 0;
  if (v->isNull()) return defaultValue;
  // Integers bypass the double conversion, which cannot hold every whole number above 2^53.
  if (v->isInteger() || v->isBool()) return v->int64Value();
  if (v->isReal()) return truncated(v->doubleValue());
  // The text is parsed as a double and then cut toward zero, so "12.7" gives 12 and "-12.7" gives
  // -12.
  if (v->isString()) return truncated(fnd::stringDoubleValue(v->string()));
  return 0;
}

int32_t intValueForKey(const fnd::Dictionary& d, std::string_view key, int32_t defaultValue) {
  const fnd::Value* v = d.find(key);
  if (!v) return 0;
  if (v->isNull()) return defaultValue;
  // Keeps the low 32 bits, unlike the saturating 64-bit read: a stored 4294967297 gives 1.
  if (v->isNumber()) return static_cast<int32_t>(static_cast<uint32_t>(v->int64Value()));
  if (v->isString()) return fnd::stringIntValue(v->string());
  return 0;
}

float floatValueForKey(const fnd::Dictionary& d, std::string_view key, float defaultValue) {
  const fnd::Value* v = d.find(key);
  if (!v) return 0;
  if (v->isNull()) return defaultValue;
  if (v->isNumber()) return static_cast<float>(v->doubleValue());
  if (v->isString()) return fnd::stringFloatValue(v->string());
  return 0;
}

double doubleValueForKey(const fnd::Dictionary& d, std::string_view key, double defaultValue) {
  const fnd::Value* v = d.find(key);
  if (!v) return 0;
  if (v->isNull()) return defaultValue;
  if (v->isNumber()) return v->doubleValue();
  if (v->isString()) return fnd::stringDoubleValue(v->string());
  return 0;
}

bool boolValueForKey(const fnd::Dictionary& d, std::string_view key, bool defaultValue) {
  const fnd::Value* v = d.find(key);
  if (!v) return false;
  if (v->isNull()) return defaultValue;
  if (v->isNumber()) return v->boolValue();
  if (v->isString()) return fnd::stringBoolValue(v->string());
  return false;
}

fnd::Value stringValueForKey(const fnd::Dictionary& d, std::string_view key, const fnd::Value& defaultValue) {
  const fnd::Value* v = d.find(key);
  if (!v) return fnd::Value();
  if (v->isNull()) return defaultValue;
  // The stored value comes back whatever its type, so a caller that needs text must check for a
  // string first.
  return *v;
}

int64_t integerValueForKey(const fnd::Value& d, std::string_view key, int64_t dv) {
  return integerValueForKey(asDict(d), key, dv);
}
int32_t intValueForKey(const fnd::Value& d, std::string_view key, int32_t dv) {
  return intValueForKey(asDict(d), key, dv);
}
float floatValueForKey(const fnd::Value& d, std::string_view key, float dv) {
  return floatValueForKey(asDict(d), key, dv);
}
double doubleValueForKey(const fnd::Value& d, std::string_view key, double dv) {
  return doubleValueForKey(asDict(d), key, dv);
}
bool boolValueForKey(const fnd::Value& d, std::string_view key, bool dv) { return boolValueForKey(asDict(d), key, dv); }
fnd::Value stringValueForKey(const fnd::Value& d, std::string_view key, const fnd::Value& dv) {
  return stringValueForKey(asDict(d), key, dv);
}

}  // namespace NSDictionaryTypes

namespace NSMutableDictionaryTypes {

void setIntegerValue(fnd::Dictionary& d, int64_t value, std::string_view key) {
  // The key is copied into a string of its own, so the caller's view need not outlive the call.
  d.set(std::string(key), fnd::Value(value));
}
void setIntValue(fnd::Dictionary& d, int32_t value, std::string_view key) {
  d.set(std::string(key), fnd::Value(value));
}
void setFloatValue(fnd::Dictionary& d, float value, std::string_view key) {
  d.set(std::string(key), fnd::Value(value));
}
void setDoubleValue(fnd::Dictionary& d, double value, std::string_view key) {
  d.set(std::string(key), fnd::Value(value));
}
void setBoolValue(fnd::Dictionary& d, bool value, std::string_view key) { d.set(std::string(key), fnd::Value(value)); }

}  // namespace NSMutableDictionaryTypes
