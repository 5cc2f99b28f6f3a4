// Null-safe reads and writes of server dictionaries. A JSON null reads as no
// value; nil keys and nil objects are ignored.
#pragma once

#include <string_view>

#include "Platform/Foundation/Value.h"

namespace NSDictionaryTools {

// nil when the key is missing or holds the JSON null; otherwise the stored value.
fnd::Value objectForSafeKey(const fnd::Dictionary& dict, std::string_view key);
fnd::Value objectForSafeKey(const fnd::Value& dict, std::string_view key);
fnd::Value objectForSafeKey(const fnd::Dictionary& dict, std::string_view key, const fnd::Value& defaultValue);
fnd::Value objectForSafeKey(const fnd::Value& dict, std::string_view key, const fnd::Value& defaultValue);

}  // namespace NSDictionaryTools

namespace NSMutableDictionaryTools {

// Stores the object only when it is not nil; a nil object leaves an existing value.
void setSafeObject(fnd::Dictionary& dict, const fnd::Value& object, std::string_view key);

}  // namespace NSMutableDictionaryTools
