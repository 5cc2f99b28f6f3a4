#include "Platform/Foundation/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "Platform/Foundation/Format.h"

namespace fnd {

namespace {

// Builds Values from SAX events with an explicit stack. Nesting is capped so that
// neither building nor releasing a value can exhaust the C++ stack.
constexpr size_t kMaxDepth = 512;

class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  bool Null() { return add(Value::null()); }
  bool Bool(bool b) { return add(Value(b)); }
  bool Int(int i) { return add(Value(static_cast<int64_t>(i))); }
  bool Uint(unsigned u) { return add(Value(static_cast<int64_t>(u))); }
  bool Int64(int64_t i) { return add(Value(i)); }
  bool Uint64(uint64_t u) {
    if (u <= static_cast<uint64_t>(INT64_MAX)) return add(Value(static_cast<int64_t>(u)));
    return add(Value(static_cast<unsigned long long>(u)));
  }
  bool Double(double d) { return add(Value(d)); }
  bool String(const char* s, rapidjson::SizeType len, bool) { return add(Value(std::string(s, len))); }
  bool StartObject() {
    if (stack_.size() >= kMaxDepth) return false;
    stack_.push_back(Frame{Value(Dictionary()), {}});
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType len, bool) {
    stack_.back().key.assign(s, len);
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return pop(); }
  bool StartArray() {
    if (stack_.size() >= kMaxDepth) return false;
    stack_.push_back(Frame{Value(Array()), {}});
    return true;
  }
  bool EndArray(rapidjson::SizeType) { return pop(); }

  Value result;

 private:
  struct Frame {
    Value container;
    std::string key;
  };
  bool add(Value v) {
    if (stack_.empty()) {
      result = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    if (Array* a = f.container.mutableArray()) {
      a->push_back(std::move(v));
    } else {
      f.container.mutableDict()->set(std::move(f.key), std::move(v));
      f.key.clear();
    }
    return true;
  }
  bool pop() {
    Value v = std::move(stack_.back().container);
    stack_.pop_back();
    return add(std::move(v));
  }
  std::vector<Frame> stack_;
};

void escapeInto(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

bool writeNumber(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool: out += v.boolValue() ? "true" : "false"; return true;
    case Value::Kind::Integer: out += std::to_string(v.int64Value()); return true;
    case Value::Kind::Unsigned: out += std::to_string(v.uint64Value()); return true;
    case Value::Kind::Real: {
      double d = v.doubleValue();
      if (!std::isfinite(d)) return false;
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      out.append(buf, r.ptr);
      return true;
    }
    default: return false;
  }
}

bool writePretty(std::string& out, const Value& v, int depth) {
  auto indent = [&](int d) { out.append(static_cast<size_t>(d) * 2, ' '); };
  switch (v.kind()) {
    case Value::Kind::Null: out += "null"; return true;
    case Value::Kind::String: escapeInto(out, v.string()); return true;
    case Value::Kind::Array: {
      const Array& a = *v.arrayPtr();
      if (a.empty()) {
        out += "[\n\n";
        indent(depth);
        out += ']';
        return true;
      }
      out += "[\n";
      for (size_t i = 0; i < a.size(); ++i) {
        indent(depth + 1);
        if (!writePretty(out, a[i], depth + 1)) return false;
        if (i + 1 < a.size()) out += ',';
        out += '\n';
      }
      indent(depth);
      out += ']';
      return true;
    }
    case Value::Kind::Dictionary: {
      const Dictionary& d = *v.dictPtr();
      if (d.empty()) {
        out += "{\n\n";
        indent(depth);
        out += '}';
        return true;
      }
      out += "{\n";
      size_t i = 0;
      for (const auto& [k, val] : d) {
        indent(depth + 1);
        escapeInto(out, k);
        out += " : ";
        if (!writePretty(out, val, depth + 1)) return false;
        if (++i < d.size()) out += ',';
        out += '\n';
      }
      indent(depth);
      out += '}';
      return true;
    }
    default: return writeNumber(out, v);
  }
}

bool validBelow(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
    case Value::Kind::String:
    case Value::Kind::Bool:
    case Value::Kind::Integer:
    case Value::Kind::Unsigned: return true;
    case Value::Kind::Real: return std::isfinite(v.doubleValue());
    case Value::Kind::Array:
      for (const Value& e : *v.arrayPtr()) {
        if (!validBelow(e)) return false;
      }
      return true;
    case Value::Kind::Dictionary:
      for (const auto& kv : *v.dictPtr()) {
        if (!validBelow(kv.second)) return false;
      }
      return true;
    default: return false;
  }
}

}  // namespace

Value parseJson(std::string_view text, ErrorRef* error) {
  Builder b;
  rapidjson::Reader reader;
  rapidjson::MemoryStream ms(text.data(), text.size());
  constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag |
                              rapidjson::kParseStopWhenDoneFlag;
  rapidjson::ParseResult r = reader.Parse<kFlags>(ms, b);
  bool ok = !r.IsError();
  if (ok) {
    // Only white space may follow the value.
    for (size_t i = ms.Tell(); i < text.size(); ++i) {
      char c = text[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    if (error) {
      std::string why = r.IsError() ? rapidjson::GetParseError_En(r.Code()) : "Garbage at end.";
      *error = Error::make(kJsonErrorDomain, kJsonReadCorruptError,
                           Dictionary{{"NSDebugDescription", Value(format("%@ around character %lu.", why,
                                                                          static_cast<unsigned long>(r.Offset())))}});
    }
    return Value();
  }
  return b.result;
}

bool isValidJsonObject(const Value& v) { return (v.isArray() || v.isDict()) && validBelow(v); }

std::optional<std::string> writeJsonPretty(const Value& v) {
  if (!isValidJsonObject(v)) return std::nullopt;
  std::string out;
  if (!writePretty(out, v, 0)) return std::nullopt;
  return out;
}

}  // namespace fnd
