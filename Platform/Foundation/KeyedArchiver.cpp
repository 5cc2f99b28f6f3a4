/*
 * Writes and reads archives in the NSKeyedArchiver layout, where objects sit in one flat numbered
 * table and point to each other by UID. The encoder walks a root object's fields, gives each value
 * it meets a place in the table and returns the property list that holds it. The decoder starts
 * from the root's entry and follows UIDs back into Values, building a fixed set of Foundation
 * classes and nothing else. The root's own class is put to the caller's test before its fields are
 * decoded. One failed value at any depth fails the whole archive.
 */
#include "Platform/Foundation/KeyedArchiver.h"

#include <map>
#include <unordered_set>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace fnd {

namespace {

constexpr const char* kKeyedUIDKey = "CF$UID";
constexpr double kKeyedArchiveEpoch = 978307200.0;  // 2001-01-01 in seconds since 1970
constexpr int kKeyedArchiveMaxDepth = 64;

// A reference is a dictionary with this single entry, such as {"CF$UID": 3}. keyedUIDOf accepts
// just that shape, so a dictionary with a second key is not taken for a reference.
Value keyedUID(uint64_t n) { return Value(Dictionary{{kKeyedUIDKey, Value(static_cast<unsigned long>(n))}}); }

// The UID a value spells, if it is one.
std::optional<uint64_t> keyedUIDOf(const Value& v) {
  const Dictionary* d = v.dictPtr();
  if (!d || d->size() != 1) return std::nullopt;
  const Value& n = d->get(kKeyedUIDKey);
  if (!n.isInteger() || n.isBool()) return std::nullopt;
  return n.uint64Value();
}

bool isInlineKind(const Value& v) { return v.isBool() || v.isInteger() || v.isReal(); }

// Good for one encode() call, which moves the table out while strings_ and classes_ still hold its
// numbers. For a root Foo whose field is the array ["x", "x"], the table becomes 0 "$null", 1 the
// root, 2 the array, 3 "x" (referenced twice), 4 the NSArray description, 5 the Foo description.
class KeyedEncoder {
 public:
  std::optional<Value> encode(const ArchivedObject& root) {
    // A class name is required: chain.back() below and chain.front() in classRef() are undefined
    // on an empty list.
    if (root.classes.empty()) return std::nullopt;
    // These two entries must be pushed first: number 0 stands for nil when read back, and "$top"
    // below names the root as number 1.
    objects_.push_back(Value("$null"));
    objects_.emplace_back();  // the root, filled below
    Dictionary fields;
    for (const auto& [key, v] : root.fields) {
      // A nil field is left out, so after reading it is simply absent.
      if (v.isNil()) continue;
      if (isInlineKind(v)) {
        fields.set(key, v);
        continue;
      }
      auto ref = object(v, 0);
      if (!ref) return std::nullopt;
      fields.set(key, keyedUID(*ref));
    }
    std::vector<std::string> chain = root.classes;
    // The chain runs from the object's own class up to the base, so {"Foo"} is written as {"Foo",
    // "NSObject"}.
    if (chain.back() != "NSObject") chain.push_back("NSObject");
    fields.set("$class", keyedUID(classRef(chain)));
    objects_[1] = Value(std::move(fields));
    return Value(Dictionary{{"$version", Value(100000)},
                            {"$archiver", Value("NSKeyedArchiver")},
                            {"$top", Value(Dictionary{{"root", keyedUID(1)}})},
                            {"$objects", Value(std::move(objects_))}});
  }

 private:
  // The object number of a value written into the table.
  std::optional<uint64_t> object(const Value& v, int depth) {
    if (depth > kKeyedArchiveMaxDepth) return std::nullopt;
    // Equal strings share one entry, dictionary keys included, since those also come through here.
    // Numbers and data get a new entry each time.
    if (v.isString()) {
      auto it = strings_.find(v.string());
      if (it != strings_.end()) return it->second;
      uint64_t n = push(v);
      strings_.emplace(v.string(), n);
      return n;
    }
    if (isInlineKind(v) || v.isData()) return push(v);
    // Null is written as an NSNull object and not as reference 0, which means nil and is refused
    // inside containers on reading.
    if (v.isNull()) {
      Dictionary d{{"$class", keyedUID(classRef({"NSNull", "NSObject"}))}};
      return push(Value(std::move(d)));
    }
    if (v.isDate()) {
      // Archived times count from 2001, so 978307260 seconds since 1970 is stored as 60.
      Dictionary d{{"NS.time", Value(v.dateValue() - kKeyedArchiveEpoch)},
                   {"$class", keyedUID(classRef({"NSDate", "NSObject"}))}};
      return push(Value(std::move(d)));
    }
    if (const Array* items = v.arrayPtr()) {
      // The array takes its number before its items are written, so they land after it in the
      // table; the empty entry is filled in once their numbers are known.
      uint64_t self = push(Value());
      Array refs;
      for (const Value& item : *items) {
        auto r = object(item, depth + 1);
        if (!r) return std::nullopt;
        refs.push_back(keyedUID(*r));
      }
      // classRef() may append to objects_ and move its storage. The right side of an assignment is
      // evaluated first (since C++17), so objects_[self] is looked up after that growth.
      objects_[self] = Value(
          Dictionary{{"NS.objects", Value(std::move(refs))}, {"$class", keyedUID(classRef({"NSArray", "NSObject"}))}});
      return self;
    }
    if (const Dictionary* entries = v.dictPtr()) {
      uint64_t self = push(Value());
      Array keys, values;
      for (const auto& [key, item] : *entries) {
        // Key and value are appended in step, because position alone pairs "NS.keys" with
        // "NS.objects".
        auto k = object(Value(key), depth + 1);
        auto r = object(item, depth + 1);
        if (!k || !r) return std::nullopt;
        keys.push_back(keyedUID(*k));
        values.push_back(keyedUID(*r));
      }
      objects_[self] = Value(Dictionary{{"NS.keys", Value(std::move(keys))},
                                        {"NS.objects", Value(std::move(values))},
                                        {"$class", keyedUID(classRef({"NSDictionary", "NSObject"}))}});
      return self;
    }
    return std::nullopt;  // nil inside a container, an object reference
  }

  uint64_t push(Value v) {
    objects_.push_back(std::move(v));
    return objects_.size() - 1;
  }

  // Descriptions are cached under the first name of the chain, so a hundred arrays share one
  // NSArray entry.
  uint64_t classRef(const std::vector<std::string>& chain) {
    auto it = classes_.find(chain.front());
    if (it != classes_.end()) return it->second;
    Array names;
    for (const auto& c : chain) names.push_back(Value(c));
    uint64_t n = push(Value(Dictionary{{"$classname", Value(chain.front())}, {"$classes", Value(std::move(names))}}));
    classes_.emplace(chain.front(), n);
    return n;
  }

  Array objects_;
  std::map<std::string, uint64_t> strings_;
  std::map<std::string, uint64_t> classes_;
};

class KeyedDecoder {
 public:
  // The table is held by reference and must outlive the decoder.
  explicit KeyedDecoder(const Array& objects) : objects_(objects) {}

  // The class name and chain of an object dictionary; false when it has none or it is malformed.
  bool classOf(const Dictionary& object, std::string& name, std::vector<std::string>& chain) const {
    auto ref = keyedUIDOf(object.get("$class"));
    if (!ref || *ref >= objects_.size()) return false;
    const Dictionary* description = objects_[*ref].dictPtr();
    if (!description) return false;
    const std::string* n = description->get("$classname").stringPtr();
    if (!n) return false;
    name = *n;
    chain.clear();
    // A description without "$classes" still succeeds and leaves the chain empty;
    // unarchiveKeyedData() then puts the name in.
    if (const Array* names = description->get("$classes").arrayPtr()) {
      for (const Value& c : *names) {
        if (!c.isString()) return false;
        chain.push_back(c.string());
      }
    }
    return true;
  }

  // The value of a reference; nullopt when it leads anywhere not allowed. The
  // "$null" reference gives nil.
  std::optional<Value> value(uint64_t ref, int depth) {
    if (ref >= objects_.size() || depth > kKeyedArchiveMaxDepth) return std::nullopt;
    // An optional holding nil is a success, unlike nullopt. The root's fields drop such a value,
    // while arrays and dictionaries refuse reference 0 before asking for it.
    if (ref == 0) return Value();
    const Value& v = objects_[ref];
    if (v.isString() || isInlineKind(v) || v.isData()) return v;
    const Dictionary* object = v.dictPtr();
    if (!object) return std::nullopt;
    // The set holds the references on the current path only, and each is erased on the way out. An
    // object shared by two parents therefore decodes twice, while an array that contains itself is
    // refused.
    if (!visiting_.insert(ref).second) return std::nullopt;  // a cycle
    std::optional<Value> out = container(*object, depth);
    visiting_.erase(ref);
    return out;
  }

  // A field of an object: inline values as they are, references followed.
  std::optional<Value> field(const Value& v, int depth) {
    if (auto ref = keyedUIDOf(v)) return value(*ref, depth + 1);
    if (isInlineKind(v) || v.isString() || v.isData()) return v;
    return std::nullopt;
  }

 private:
  std::optional<Value> container(const Dictionary& object, int depth) {
    std::string name;
    std::vector<std::string> chain;
    if (!classOf(object, name, chain)) return std::nullopt;
    if (name == "NSNull") return Value::null();
    if (name == "NSString" || name == "NSMutableString") {
      const Value& s = object.get("NS.string");
      if (!s.isString()) return std::nullopt;
      return s;
    }
    if (name == "NSData" || name == "NSMutableData") {
      const Value& d = object.get("NS.bytes");
      if (!d.isData()) return std::nullopt;
      return d;
    }
    if (name == "NSDate") {
      const Value& t = object.get("NS.time");
      if (!t.isNumber() || t.isBool()) return std::nullopt;
      return Value::date(kKeyedArchiveEpoch + t.doubleValue());
    }
    if (name == "NSArray" || name == "NSMutableArray") {
      const Array* refs = object.get("NS.objects").arrayPtr();
      if (!refs) return std::nullopt;
      Array items;
      for (const Value& r : *refs) {
        auto ref = keyedUIDOf(r);
        if (!ref || *ref == 0) return std::nullopt;
        auto item = value(*ref, depth + 1);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
      }
      return Value(std::move(items));
    }
    if (name == "NSDictionary" || name == "NSMutableDictionary") {
      const Array* keys = object.get("NS.keys").arrayPtr();
      const Array* refs = object.get("NS.objects").arrayPtr();
      // The two lists are read by the same index below, so they must be equally long.
      if (!keys || !refs || keys->size() != refs->size()) return std::nullopt;
      Dictionary entries;
      for (size_t i = 0; i < keys->size(); ++i) {
        auto k = keyedUIDOf((*keys)[i]);
        auto r = keyedUIDOf((*refs)[i]);
        if (!k || !r || *r == 0) return std::nullopt;
        auto key = value(*k, depth + 1);
        auto item = value(*r, depth + 1);
        // A key reference of 0 gives nil, which is not a string and so ends here.
        if (!key || !key->isString() || !item) return std::nullopt;
        entries.set(key->string(), std::move(*item));
      }
      return Value(std::move(entries));
    }
    return std::nullopt;  // any other class is never made
  }

  const Array& objects_;
  std::unordered_set<uint64_t> visiting_;
};

}  // namespace

std::optional<Bytes> keyedArchiveData(const ArchivedObject& root) {
  auto plist = KeyedEncoder().encode(root);
  if (!plist) return std::nullopt;
  return writeBinaryPropertyListWithUIDs(*plist);
}

bool writeKeyedArchiveFile(const std::string& path, const ArchivedObject& root, bool atomically) {
  auto bytes = keyedArchiveData(root);
  return bytes && FileManager::writeFile(path, *bytes, atomically);
}

std::optional<ArchivedObject> unarchiveKeyedData(const Bytes& bytes, const ArchivedClassTest& allowRoot) {
  Value plist = readPropertyListWithUIDs(bytes);
  const Dictionary* top = plist.dictPtr();
  if (!top || top->get("$archiver") != Value("NSKeyedArchiver")) return std::nullopt;
  const Array* objects = top->get("$objects").arrayPtr();
  const Dictionary* roots = top->get("$top").dictPtr();
  if (!objects || !roots) return std::nullopt;
  auto rootRef = keyedUIDOf(roots->get("root"));
  if (!rootRef || *rootRef == 0 || *rootRef >= objects->size()) return std::nullopt;
  const Dictionary* rootObject = (*objects)[*rootRef].dictPtr();
  if (!rootObject) return std::nullopt;
  KeyedDecoder decoder(*objects);
  std::string name;
  ArchivedObject out;
  if (!decoder.classOf(*rootObject, name, out.classes)) return std::nullopt;
  // The caller's test can rely on the chain starting with the object's own name: "Foo" with
  // {"NSObject"} becomes {"Foo", "NSObject"}.
  if (out.classes.empty() || out.classes.front() != name) out.classes.insert(out.classes.begin(), name);
  // An empty test refuses every root.
  if (!allowRoot || !allowRoot(name, out.classes)) return std::nullopt;
  for (const auto& [key, v] : *rootObject) {
    if (key == "$class") continue;
    auto field = decoder.field(v, 0);
    if (!field) return std::nullopt;
    if (!field->isNil()) out.fields.set(key, std::move(*field));
  }
  return out;
}

std::optional<ArchivedObject> readKeyedArchiveFile(const std::string& path, const ArchivedClassTest& allowRoot) {
  auto bytes = FileManager::readFile(path);
  if (!bytes) return std::nullopt;
  return unarchiveKeyedData(*bytes, allowRoot);
}

}  // namespace fnd
