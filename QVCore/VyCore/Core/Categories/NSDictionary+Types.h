// Typed reads of server dictionaries: a missing key gives 0 / NO / nil, a JSON
// null gives the default, numbers and strings both convert (strings by the
// platform's text-to-number rules).
#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace NSDictionaryTypes {

int64_t integerValueForKey(const fnd::Dictionary& d, std::string_view key, int64_t defaultValue = 0);
int32_t intValueForKey(const fnd::Dictionary& d, std::string_view key, int32_t defaultValue = 0);
float floatValueForKey(const fnd::Dictionary& d, std::string_view key, float defaultValue = 0);
double doubleValueForKey(const fnd::Dictionary& d, std::string_view key, double defaultValue = 0);
bool boolValueForKey(const fnd::Dictionary& d, std::string_view key, bool defaultValue = false);
// The stored string or number object itself (numbers unconverted); nil when missing.
fnd::Value stringValueForKey(const fnd::Dictionary& d, std::string_view key,
                             const fnd::Value& defaultValue = fnd::Value());

// The same reads on any value: a value that is not a dictionary reads as empty.
int64_t integerValueForKey(const fnd::Value& d, std::string_view key, int64_t defaultValue = 0);
int32_t intValueForKey(const fnd::Value& d, std::string_view key, int32_t defaultValue = 0);
float floatValueForKey(const fnd::Value& d, std::string_view key, float defaultValue = 0);
double doubleValueForKey(const fnd::Value& d, std::string_view key, double defaultValue = 0);
bool boolValueForKey(const fnd::Value& d, std::string_view key, bool defaultValue = false);
fnd::Value stringValueForKey(const fnd::Value& d, std::string_view key, const fnd::Value& defaultValue = fnd::Value());

}  // namespace NSDictionaryTypes

namespace NSMutableDictionaryTypes {

void setIntegerValue(fnd::Dictionary& d, int64_t value, std::string_view key);
void setIntValue(fnd::Dictionary& d, int32_t value, std::string_view key);
void setFloatValue(fnd::Dictionary& d, float value, std::string_view key);
void setDoubleValue(fnd::Dictionary& d, double value, std::string_view key);
void setBoolValue(fnd::Dictionary& d, bool value, std::string_view key);

}  // namespace NSMutableDictionaryTypes
