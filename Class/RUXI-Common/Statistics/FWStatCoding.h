// FWStatCoding: keyed coding of the usage-log classes. A coded object writes its
// fields under named keys into a dictionary and reads them back from one; the
// archive of an object is that dictionary with the class name under "$class".
//
// Decoding makes objects only from the fixed table of usage-log classes, and
// only where the reader expects an object (the strategy at the root, sessions in
// its list, media-load records in a session), so no record content can turn into
// an object.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Value.h"

class FWStatCoding {
 public:
  virtual ~FWStatCoding() = default;
  // Writes the fields under their keys.
  virtual void encodeWithCoder(fnd::Dictionary& coder) const = 0;
  // Reads the fields back; a missing or mistyped key leaves the field's default.
  virtual void decodeWithCoder(const fnd::Dictionary& coder) = 0;
};

namespace FWStatArchiving {

inline constexpr const char* kClassKey = "$class";

// {"$class": className, ...fields}; nil when the object is not coded.
fnd::Value archivedObject(const fnd::ObjectRef& object);
// The object of an archived dictionary when its class is one of the usage-log
// classes and is (or derives from) T; nil otherwise.
fnd::ObjectRef unarchivedObject(const fnd::Value& archive);
template <class T>
std::shared_ptr<T> unarchivedObjectOfClass(const fnd::Value& archive) {
  return std::dynamic_pointer_cast<T>(unarchivedObject(archive));
}

// A record value made fit for the archive: containers are copied, an object
// with no archived form becomes its description text, nil elements are left
// out. Keeps one odd record from making the whole file unwritable.
fnd::Value archivableValue(const fnd::Value& value);

}  // namespace FWStatArchiving
