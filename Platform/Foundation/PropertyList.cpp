#include "Platform/Foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"

namespace fnd {

namespace {

constexpr double kPlistEpoch = 978307200.0;  // 2001-01-01 in seconds since 1970
constexpr int kMaxDepth = 512;

struct PlistHolder {
  plist_t p = nullptr;
  ~PlistHolder() {
    if (p) plist_free(p);
  }
};

bool toValue(plist_t node, Value& out, int depth) {
  if (depth > kMaxDepth) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = Value(b != 0);
      return true;
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      out = Value(static_cast<long>(static_cast<int64_t>(u)));
      return true;
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      out = Value(static_cast<unsigned long>(u));
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      uint64_t len = 0;
      const char* s = plist_get_string_ptr(node, &len);
      out = Value(std::string(s ? s : "", s ? len : 0));
      return true;
    }
    case PLIST_DATA: {
      uint64_t len = 0;
      const char* d = plist_get_data_ptr(node, &len);
      out = Value::data(Bytes(reinterpret_cast<const uint8_t*>(d), reinterpret_cast<const uint8_t*>(d) + (d ? len : 0)));
      return true;
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      out = Value::date(kPlistEpoch + sec + usec / 1e6);
      return true;
    }
    case PLIST_ARRAY: {
      Array items;
      uint32_t n = plist_array_get_size(node);
      items.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        Value v;
        if (!toValue(plist_array_get_item(node, i), v, depth + 1)) return false;
        items.push_back(std::move(v));
      }
      out = Value(std::move(items));
      return true;
    }
    case PLIST_DICT: {
      Dictionary dict;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      bool ok = true;
      while (ok) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        Value v;
        ok = key && toValue(item, v, depth + 1);
        if (ok) dict.set(key, std::move(v));
        std::free(key);
      }
      std::free(it);
      if (!ok) return false;
      out = Value(std::move(dict));
      return true;
    }
    default:
      return false;
  }
}

bool plainString(const std::string& s) { return s.find('\0') == std::string::npos && isValidUtf8(s); }

// Builds the libplist tree; nullptr when something has no plist form.
plist_t fromValue(const Value& v, int depth) {
  if (depth > kMaxDepth) return nullptr;
  switch (v.kind()) {
    case Value::Kind::Bool:
      return plist_new_bool(v.boolValue() ? 1 : 0);
    case Value::Kind::Integer:
      return plist_new_uint(static_cast<uint64_t>(v.int64Value()));
    case Value::Kind::Unsigned:
      if (v.uint64Value() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return nullptr;
      return plist_new_uint(v.uint64Value());
    case Value::Kind::Real:
      return plist_new_real(v.doubleValue());
    case Value::Kind::String:
      return plainString(v.string()) ? plist_new_string(v.string().c_str()) : nullptr;
    case Value::Kind::Data: {
      const Bytes* b = v.dataPtr();
      return plist_new_data(reinterpret_cast<const char*>(b->data()), b->size());
    }
    case Value::Kind::Date: {
      double t = v.dateValue() - kPlistEpoch;
      if (!std::isfinite(t)) return nullptr;
      double sec = std::floor(t);
      if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max()) return nullptr;
      int32_t usec = static_cast<int32_t>(std::lround((t - sec) * 1e6));
      if (usec >= 1000000) {
        usec -= 1000000;
        sec += 1;
        if (sec > std::numeric_limits<int32_t>::max()) return nullptr;
      }
      return plist_new_date(static_cast<int32_t>(sec), usec);
    }
    case Value::Kind::Array: {
      plist_t arr = plist_new_array();
      for (const Value& item : *v.arrayPtr()) {
        plist_t child = fromValue(item, depth + 1);
        if (!child) {
          plist_free(arr);
          return nullptr;
        }
        plist_array_append_item(arr, child);
      }
      return arr;
    }
    case Value::Kind::Dictionary: {
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : *v.dictPtr()) {
        plist_t child = plainString(key) ? fromValue(item, depth + 1) : nullptr;
        if (!child) {
          plist_free(dict);
          return nullptr;
        }
        plist_dict_set_item(dict, key.c_str(), child);
      }
      return dict;
    }
    default:  // nil, null, object references
      return nullptr;
  }
}

}  // namespace

Value readPropertyList(const Bytes& bytes, ErrorRef* error) {
  Value out;
  bool ok = false;
  if (!bytes.empty() && bytes.size() <= std::numeric_limits<uint32_t>::max()) {
    PlistHolder root;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root.p);
    ok = root.p && toValue(root.p, out, 0);
  }
  if (!ok) {
    if (error) {
      // 3840: the platform's "property list is corrupt" code.
      *error = Error::make(kCocoaErrorDomain, 3840,
                           Dictionary{{kLocalizedDescriptionKey, Value("The data couldn\u2019t be read because it isn\u2019t in the correct format.")}});
    }
    return Value();
  }
  if (error) *error = nullptr;
  return out;
}

Value readPropertyListFile(const std::string& path) {
  auto bytes = FileManager::readFile(path);
  if (!bytes) return Value();
  return readPropertyList(*bytes);
}

bool isPropertyListValue(const Value& v) {
  PlistHolder root;
  root.p = fromValue(v, 0);
  return root.p != nullptr;
}

std::optional<Bytes> writePropertyList(const Value& v, bool binary) {
  PlistHolder root;
  root.p = fromValue(v, 0);
  if (!root.p) return std::nullopt;
  char* buf = nullptr;
  uint32_t len = 0;
  if (binary) {
    plist_to_bin(root.p, &buf, &len);
  } else {
    plist_to_xml(root.p, &buf, &len);
  }
  if (!buf) return std::nullopt;
  Bytes out(reinterpret_cast<uint8_t*>(buf), reinterpret_cast<uint8_t*>(buf) + len);
  if (binary) {
    plist_to_bin_free(buf);
  } else {
    plist_to_xml_free(buf);
  }
  return out;
}

bool writePropertyListFile(const std::string& path, const Value& v, bool binary) {
  auto bytes = writePropertyList(v, binary);
  return bytes && FileManager::writeFile(path, *bytes, true);
}

}  // namespace fnd
