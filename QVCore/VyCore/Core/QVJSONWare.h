// QVJSONWare: JSON reading (fragments allowed, nil on any error) and writing, and
// the JSON forms of strings, lists, dictionaries and data.
//
// Two writers: the pretty one (JSONDataFromObject, JSONString, the QVJSONData
// forms) indents one member per line; the compact one (the list and dictionary
// QVJSONString forms) writes no blank between tokens, members in the
// dictionary's own order, "/" and non-ASCII text as they are. The compact form is
// the one used for request parameters and bodies, stored post info and
// statistics records. Both give nil for values JSON cannot carry (data, dates,
// objects, non-finite numbers, text that is not valid Unicode).
//
// Threading: stateless; callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

class QVJSONWare {
 public:
  // The parsed value; nil for nil input or malformed JSON.
  static fnd::Value objectFromJSONString(std::string_view string);
  static fnd::Value objectFromJSONData(const fnd::Bytes& data);
  static fnd::Value objectFromJSONData(const fnd::Value& data);
  // The same, handing out the reader's error. With nil data the error is left
  // untouched.
  static fnd::Value objectFromJSONDataWithError(const fnd::Value& data, fnd::ErrorRef* error);
  static fnd::Value objectFromJSONDataWithError(const fnd::Bytes& data, fnd::ErrorRef* error);

  // Pretty-printed UTF-8 of a list or a dictionary holding only JSON values; nil
  // for anything else.
  static std::optional<fnd::Bytes> JSONDataFromObject(const fnd::Value& object);
  static std::optional<std::string> JSONString(const fnd::Value& object);

  // Compact JSON of a list or a dictionary (the writer behind the QVJSONString
  // forms); nil for any other top-level value or any element JSON cannot carry.
  static std::optional<std::string> compactJSONString(const fnd::Value& object);
};

namespace NSArrayQVJSONWareSerializing {
std::optional<std::string> QVJSONString(const fnd::Array& array);
std::optional<fnd::Bytes> QVJSONData(const fnd::Array& array);
// Pretty JSON of a copy without the short ASCII strings (at most 7 characters)
// that the platform keeps inline.
std::optional<std::string> QVJSONStringWithoutTaggedPointerString(const fnd::Array& array);
}  // namespace NSArrayQVJSONWareSerializing

namespace NSDictionaryQVJSONWareSerializing {
std::optional<std::string> QVJSONString(const fnd::Dictionary& dictionary);
std::optional<fnd::Bytes> QVJSONData(const fnd::Dictionary& dictionary);
// Pretty JSON of a copy without JSON nulls and without the short ASCII string
// values (at most 7 characters) that the platform keeps inline.
std::optional<std::string> QVJSONStringWithoutTaggedPointerString(const fnd::Dictionary& dictionary);
}  // namespace NSDictionaryQVJSONWareSerializing

namespace NSStringQVJSONWareSerializing {
// A bare string is no top-level JSON document: both give nil.
std::optional<std::string> QVJSONString(std::string_view string);
std::optional<fnd::Bytes> QVJSONData(std::string_view string);
}  // namespace NSStringQVJSONWareSerializing

namespace NSDataQVJSONWareDeserializing {
fnd::Value objectFromJSONData(const fnd::Bytes& data);
}  // namespace NSDataQVJSONWareDeserializing
