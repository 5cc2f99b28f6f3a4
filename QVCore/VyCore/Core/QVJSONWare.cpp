/*
 * Reads JSON through fnd::parseJson and writes it in two ways: pretty text comes from
 * fnd::writeJsonPretty, compact text from writeValue, writeArray and writeDict calling one
 * another. These three append to one shared string and return false at the first value they cannot
 * write; their public callers then drop the partial text and give nullopt. The list and dictionary
 * QVJSONString functions enter the compact writer directly, while the QVJSONData ones go through
 * JSONDataFromObject, so the two forms of one object differ in layout.
 */
#include "QVCore/VyCore/Core/QVJSONWare.h"

#include <cmath>
#include <cstdio>

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"

namespace {

// Bounds the writer's recursion, and with it the stack used. The top container is at depth 0 and
// its elements at 1; a value at depth 512 is still written, one at 513 makes the whole document
// fail.
constexpr size_t kMaxWriteDepth = 512;

// Expects valid UTF-8, which the callers check first, since bytes from 127 up are copied without a
// look.
void writeString(std::string& out, const std::string& s) {
  out.push_back('"');
  for (char ch : s) {
    // Where char is signed, a UTF-8 byte such as 0xE4 is negative and would pass the "below 32"
    // test; as an unsigned value it is 228 and is copied.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 8: out += "\\b"; break;
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 12: out += "\\f"; break;
      case 13: out += "\\r"; break;
      default:
        if (c < 32) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(ch);  // "/" and everything from 127 up as they are
        }
    }
  }
  out.push_back('"');
}

// Declared ahead because the container writers and writeValue call each other.
bool writeValue(std::string& out, const fnd::Value& v, size_t depth);

bool writeArray(std::string& out, const fnd::Array& array, size_t depth) {
  out.push_back('[');
  bool first = true;
  for (const fnd::Value& e : array) {
    if (!first) out.push_back(',');
    first = false;
    // Containers do not test the depth themselves; they pass depth + 1 and leave the limit to
    // writeValue.
    if (!writeValue(out, e, depth + 1)) return false;
  }
  out.push_back(']');
  return true;
}

bool writeDict(std::string& out, const fnd::Dictionary& dict, size_t depth) {
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : dict) {
    if (!first) out.push_back(',');
    first = false;
    // A key is held to the same rule as a string value, so one bad key fails the whole document.
    if (!fnd::isValidUtf8(key)) return false;
    writeString(out, key);
    out.push_back(':');
    if (!writeValue(out, value, depth + 1)) return false;
  }
  out.push_back('}');
  return true;
}

bool writeValue(std::string& out, const fnd::Value& v, size_t depth) {
  if (depth > kMaxWriteDepth) return false;
  switch (v.kind()) {
    case fnd::Value::Kind::Null: out += "null"; return true;
    case fnd::Value::Kind::Bool: out += v.boolValue() ? "true" : "false"; return true;
    case fnd::Value::Kind::Integer: out += std::to_string(v.int64Value()); return true;
    case fnd::Value::Kind::Unsigned: out += std::to_string(v.uint64Value()); return true;
    case fnd::Value::Kind::Real: {
      const double d = v.doubleValue();
      if (!std::isfinite(d)) return false;  // JSON has no form for NaN or infinities
      if (d == 0 && std::signbit(d)) {      // "-0" would read back as the integer 0
        out += "-0.0";
        return true;
      }
      char buf[40];
      // Seventeen significant digits are enough to read back the same double, at the price of
      // longer text: 0.1 is written as 0.10000000000000001. A whole value gets no decimal point,
      // so 3.0 is written as 3. The longest result has 24 characters, well within the buffer.
      std::snprintf(buf, sizeof buf, "%.17g", d);
      out += buf;
      return true;
    }
    case fnd::Value::Kind::String:
      // Text holding an unpaired surrogate (or any byte sequence that is not
      // UTF-8) has no JSON form.
      if (!fnd::isValidUtf8(v.string())) return false;
      writeString(out, v.string());
      return true;
    case fnd::Value::Kind::Array: return writeArray(out, *v.arrayPtr(), depth);
    case fnd::Value::Kind::Dictionary: return writeDict(out, *v.dictPtr(), depth);
    default: return false;  // nil inside a container, data, dates, objects
  }
}

// The platform keeps short ASCII strings inline in the pointer; 7 characters is
// the length that form always holds.
bool isInlineString(const fnd::Value& v) {
  if (!v.isString()) return false;
  const std::string& s = v.string();
  // Counts bytes, which equal characters once the loop below has ruled out non-ASCII. "abcdefg"
  // qualifies and "abcdefgh" does not; an empty string does not either, so the filtering functions
  // keep it.
  if (s.empty() || s.size() > 7) return false;
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

fnd::Value QVJSONWare::objectFromJSONString(std::string_view string) { return fnd::parseJson(string); }

fnd::Value QVJSONWare::objectFromJSONData(const fnd::Bytes& data) { return fnd::parseJson(data); }

fnd::Value QVJSONWare::objectFromJSONData(const fnd::Value& data) {
  const fnd::Bytes* bytes = data.dataPtr();
  return bytes ? fnd::parseJson(*bytes) : fnd::Value();
}

fnd::Value QVJSONWare::objectFromJSONDataWithError(const fnd::Value& data, fnd::ErrorRef* error) {
  const fnd::Bytes* bytes = data.dataPtr();
  // Returns before the reader runs, so what the caller's error holds is not overwritten.
  if (!bytes) return fnd::Value();
  return objectFromJSONDataWithError(*bytes, error);
}

fnd::Value QVJSONWare::objectFromJSONDataWithError(const fnd::Bytes& data, fnd::ErrorRef* error) {
  fnd::ErrorRef readerError;
  fnd::Value v = fnd::parseJson(data, &readerError);
  // Assigned after every parse, a successful one included, so an error left from an earlier call
  // is replaced. Callers may pass null when they do not want it.
  if (error) *error = readerError;
  return v;
}

// Wraps the pretty text in bytes, so it refuses exactly the values JSONString refuses.
std::optional<fnd::Bytes> QVJSONWare::JSONDataFromObject(const fnd::Value& object) {
  std::optional<std::string> text = JSONString(object);
  if (!text) return std::nullopt;
  return fnd::Bytes(text->begin(), text->end());
}

// writeJsonPretty checks the value itself and never writes an empty document.
std::optional<std::string> QVJSONWare::JSONString(const fnd::Value& object) { return fnd::writeJsonPretty(object); }

std::optional<std::string> QVJSONWare::compactJSONString(const fnd::Value& object) {
  // writeValue alone would accept a bare string or number, so the top-level kind is tested here.
  if (!object.isArray() && !object.isDict()) return std::nullopt;
  std::string out;
  if (!writeValue(out, object, 0)) return std::nullopt;
  return out;
}

namespace NSArrayQVJSONWareSerializing {

std::optional<std::string> QVJSONString(const fnd::Array& array) {
  std::string out;
  // Starts at depth 0 just as compactJSONString does, so a list gives the same text and meets the
  // same nesting limit by either route.
  if (!writeArray(out, array, 0)) return std::nullopt;
  return out;
}

std::optional<fnd::Bytes> QVJSONData(const fnd::Array& array) {
  return QVJSONWare::JSONDataFromObject(fnd::Value(array));
}

// Filters the list's direct elements only: short strings inside nested containers stay, and so do
// JSON nulls. ["ab", null, "abcdefgh"] keeps the last two.
std::optional<std::string> QVJSONStringWithoutTaggedPointerString(const fnd::Array& array) {
  fnd::Array kept;
  for (const fnd::Value& e : array) {
    if (!isInlineString(e)) kept.push_back(e);
  }
  return QVJSONWare::JSONString(fnd::Value(std::move(kept)));
}

}  // namespace NSArrayQVJSONWareSerializing

namespace NSDictionaryQVJSONWareSerializing {

std::optional<std::string> QVJSONString(const fnd::Dictionary& dictionary) {
  std::string out;
  if (!writeDict(out, dictionary, 0)) return std::nullopt;
  return out;
}

std::optional<fnd::Bytes> QVJSONData(const fnd::Dictionary& dictionary) {
  return QVJSONWare::JSONDataFromObject(fnd::Value(dictionary));
}

std::optional<std::string> QVJSONStringWithoutTaggedPointerString(const fnd::Dictionary& dictionary) {
  fnd::Dictionary kept;
  for (const auto& [key, value] : dictionary) {
    // Tests the value, not the key, so a short key stays when its value does. Nested dictionaries
    // are copied with their nulls and short strings.
    if (value.isNull() || isInlineString(value)) continue;
    kept.set(key, value);
  }
  return QVJSONWare::JSONString(fnd::Value(std::move(kept)));
}

}  // namespace NSDictionaryQVJSONWareSerializing

namespace NSStringQVJSONWareSerializing {

std::optional<std::string> QVJSONString(std::string_view string) { return QVJSONWare::JSONString(fnd::Value(string)); }

std::optional<fnd::Bytes> QVJSONData(std::string_view string) {
  return QVJSONWare::JSONDataFromObject(fnd::Value(string));
}

}  // namespace NSStringQVJSONWareSerializing

namespace NSDataQVJSONWareDeserializing {

fnd::Value objectFromJSONData(const fnd::Bytes& data) { return QVJSONWare::objectFromJSONData(data); }

}  // namespace NSDataQVJSONWareDeserializing
