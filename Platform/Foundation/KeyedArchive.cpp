/*
 * Turns a tree of Values into tagged nodes and back, and wraps those nodes in a versioned property
 * list behind a fixed eight-byte prefix. Writing runs encode, then the plist writer, then puts the
 * prefix in front; reading checks the prefix, parses what follows, checks the version and hands
 * the root node to decode. Both directions are all or nothing: nil marks failure, and a nil from
 * any depth travels up until the whole call gives nil or nullopt.
 */
#include "Platform/Foundation/KeyedArchive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace fnd {

namespace {

constexpr char kMagic[] = "RUXIKA01";
// The array is nine bytes long because of its terminating zero, so copies and comparisons go by
// this size and not by sizeof.
constexpr size_t kMagicSize = 8;
constexpr int kArchiveMaxDepth = 512;

Value bytesOf(const std::string& s) { return Value::data(Bytes(s.begin(), s.end())); }

// A nil v leaves out the "v" entry, which is how the "n" node comes to hold a tag alone.
Value node(const char* tag, Value v = Value()) {
  Dictionary d{{"t", Value(tag)}};
  if (!v.isNil()) d.set("v", std::move(v));
  return Value(std::move(d));
}

// The tagged node of v; nil when v has no archived form.
Value encode(const Value& v, int depth) {
  // The root is depth 0, so a value nested 512 levels down still encodes and one at 513 fails the
  // whole tree.
  if (depth > kArchiveMaxDepth) return Value();
  switch (v.kind()) {
    case Value::Kind::Null: return node("n");
    case Value::Kind::Bool: return node("b", Value(v.boolValue()));
    case Value::Kind::Integer: return node("i", Value(static_cast<long>(v.int64Value())));
    case Value::Kind::Unsigned: return node("u", Value(std::to_string(v.uint64Value())));
    case Value::Kind::Real: return node("r", Value(v.doubleValue()));
    case Value::Kind::String: return node("s", bytesOf(v.string()));
    case Value::Kind::Data: return node("d", Value::data(*v.dataPtr()));
    case Value::Kind::Date: return node("D", Value(v.dateValue()));
    case Value::Kind::Array: {
      Array items;
      items.reserve(v.count());
      for (const Value& item : *v.arrayPtr()) {
        Value n = encode(item, depth + 1);
        // An item without an archived form fails its container rather than being skipped, since
        // skipping would shift the elements after it.
        if (n.isNil()) return Value();
        items.push_back(std::move(n));
      }
      return node("a", Value(std::move(items)));
    }
    case Value::Kind::Dictionary: {
      Array pairs;
      pairs.reserve(v.count());
      for (const auto& [key, item] : *v.dictPtr()) {
        Value n = encode(item, depth + 1);
        if (n.isNil()) return Value();
        pairs.push_back(Value::array({bytesOf(key), std::move(n)}));
      }
      return node("m", Value(std::move(pairs)));
    }
    default:  // nil, object references
      return Value();
  }
}

std::string stringOf(const Value& data) {
  const Bytes* b = data.dataPtr();
  return b ? std::string(b->begin(), b->end()) : std::string();
}

// Nil for a malformed node.
Value decode(const Value& n, int depth) {
  if (depth > kArchiveMaxDepth || !n.isDict()) return Value();
  const std::string& tag = n["t"].string();
  const Value& v = n["v"];
  // Null is a value of its own, distinct from the nil that means failure, so an archived null
  // passes the isNil checks of the containers below.
  if (tag == "n") return Value::null();
  if (tag == "b") return v.isBool() ? Value(v.boolValue()) : Value();
  if (tag == "i") return v.isInteger() ? Value(static_cast<long>(v.int64Value())) : Value();
  if (tag == "r") return v.isReal() || v.isInteger() ? Value(v.doubleValue()) : Value();
  if (tag == "s") return v.isData() ? Value(stringOf(v)) : Value();
  if (tag == "d") return v.isData() ? Value::data(*v.dataPtr()) : Value();
  if (tag == "D") return v.isReal() || v.isInteger() ? Value::date(v.doubleValue()) : Value();
  if (tag == "u") {
    const std::string& s = v.string();
    // strtoull alone would accept leading spaces and a sign and stop quietly at the first stray
    // character, so the text must be digits only. Twenty digits is the length of the largest
    // value, 18446744073709551615; 99999999999999999999 passes this test too and is caught below
    // by errno.
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return Value();
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like one from this call.
    errno = 0;
    unsigned long long u = std::strtoull(s.c_str(), nullptr, 10);
    return errno == 0 ? Value(static_cast<unsigned long>(u)) : Value();
  }
  if (tag == "a") {
    if (!v.isArray()) return Value();
    Array items;
    items.reserve(v.count());
    for (const Value& item : *v.arrayPtr()) {
      Value d = decode(item, depth + 1);
      if (d.isNil()) return Value();
      items.push_back(std::move(d));
    }
    return Value(std::move(items));
  }
  if (tag == "m") {
    if (!v.isArray()) return Value();
    Dictionary dict;
    for (const Value& pair : *v.arrayPtr()) {
      if (!pair.isArray() || pair.count() != 2 || !pair[0].isData()) return Value();
      Value d = decode(pair[1], depth + 1);
      if (d.isNil()) return Value();
      dict.set(stringOf(pair[0]), std::move(d));
    }
    return Value(std::move(dict));
  }
  return Value();
}

}  // namespace

std::optional<Bytes> archivedData(const Value& root) {
  Value tree = encode(root, 0);
  if (tree.isNil()) return std::nullopt;
  auto plist = writePropertyList(Value::dict({{"version", Value(kKeyedArchiveVersion)}, {"root", tree}}), true);
  if (!plist) return std::nullopt;
  Bytes out(kMagic, kMagic + kMagicSize);
  out.insert(out.end(), plist->begin(), plist->end());
  return out;
}

Value unarchiveData(const Bytes& bytes) {
  // The size test comes first so that memcmp has eight bytes to read; a file holding the prefix
  // and nothing else is refused as well.
  if (bytes.size() <= kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return Value();
  Value tree = readPropertyList(Bytes(bytes.begin() + kMagicSize, bytes.end()));
  if (!tree.isDict() || !tree["version"].isInteger() || tree["version"].int64Value() != kKeyedArchiveVersion) {
    return Value();
  }
  return decode(tree["root"], 0);
}

bool writeKeyedArchive(const std::string& path, const Value& root, bool atomically) {
  auto bytes = archivedData(root);
  // The encoding is finished before the file is touched, so a value that cannot be archived leaves
  // an existing file as it was.
  return bytes && FileManager::writeFile(path, *bytes, atomically);
}

Value readKeyedArchive(const std::string& path) {
  auto bytes = FileManager::readFile(path);
  return bytes ? unarchiveData(*bytes) : Value();
}

}  // namespace fnd
