/*
 * Turns usage-log objects into nested dictionaries and back. On the way out an object writes its
 * fields beside its class name, and loose record values are first made storable by a recursive
 * copy. On the way back the class name picks an entry of a fixed table, a blank object is made
 * from it, and that object reads its own fields. The table names must equal what className()
 * returns, or an archived object cannot be read again.
 */
#include "Class/RUXI-Common/Statistics/FWStatCoding.h"

#include <functional>
#include <string_view>

#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalSession.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalStrategy.h"
#include "Class/RUXI-Common/Statistics/FWStatPhotoRecorderItem.h"
#include "Class/RUXI-Common/Statistics/FWStatTimeRecord.h"

namespace FWStatArchiving {

namespace {

struct CodedClass {
  std::string_view name;
  std::function<std::shared_ptr<fnd::Object>()> make;
};

template <class T>
CodedClass coded(std::string_view name) {
  return {name, [] { return std::make_shared<T>(); }};
}

const CodedClass* findClass(std::string_view name) {
  // Built once, on the first call, and kept for the life of the program, so the pointers returned
  // into it stay valid.
  static const CodedClass kClasses[] = {
      coded<FWStatStrategy>("FWStatStrategy"),
      coded<FWStatNormalStrategy>("FWStatNormalStrategy"),
      coded<FWStatSession>("FWStatSession"),
      coded<FWStatNormalSession>("FWStatNormalSession"),
      coded<FWStatMultiMediaRecordItem>("FWStatMultiMediaRecordItem"),
      coded<FWStatTimeRecord>("FWStatTimeRecord"),
      coded<FWStatPhotoRecorderItem>("FWStatPhotoRecorderItem"),
  };
  for (const CodedClass& c : kClasses) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

fnd::Value archivedObject(const fnd::ObjectRef& object) {
  auto coding = std::dynamic_pointer_cast<FWStatCoding>(object);
  if (!coding) return {};
  fnd::Dictionary coder;
  // Set before the object adds its fields, so an encoder must not use this key for a field of its
  // own.
  coder.set(kClassKey, object->className());
  coding->encodeWithCoder(coder);
  return fnd::Value(std::move(coder));
}

fnd::ObjectRef unarchivedObject(const fnd::Value& archive) {
  const fnd::Dictionary* coder = archive.dictPtr();
  if (!coder) return nullptr;
  const std::string* name = coder->get(kClassKey).stringPtr();
  if (!name) return nullptr;
  const CodedClass* c = findClass(*name);
  if (!c) return nullptr;
  fnd::ObjectRef object = c->make();
  // The cast result is used without a test, so each class in the table must derive from both
  // fnd::Object and FWStatCoding.
  std::dynamic_pointer_cast<FWStatCoding>(object)->decodeWithCoder(*coder);
  return object;
}

fnd::Value archivableValue(const fnd::Value& value) {
  switch (value.kind()) {
    case fnd::Value::Kind::Array: {
      fnd::Array out;
      out.reserve(value.count());
      for (const fnd::Value& e : *value.arrayPtr()) {
        // Leaving out a nil moves the later elements up: [a, nil, b] becomes [a, b].
        if (!e.isNil()) out.push_back(archivableValue(e));
      }
      return fnd::Value(std::move(out));
    }
    case fnd::Value::Kind::Dictionary: {
      fnd::Dictionary out;
      for (const auto& [key, e] : *value.dictPtr()) out.set(key, archivableValue(e));
      return fnd::Value(std::move(out));
    }
    case fnd::Value::Kind::Object: {
      if (!value.object()) return {};
      fnd::Value archived = archivedObject(value.object());
      return archived ? archived : fnd::Value(value.description());
    }
    default: return value;
  }
}

}  // namespace FWStatArchiving
