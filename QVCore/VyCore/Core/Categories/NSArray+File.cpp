/*
 * Stores a list as the root of a keyed archive and, on reading, turns any root that is not a list
 * into nil.
 */
#include "QVCore/VyCore/Core/Categories/NSArray+File.h"

#include "Platform/Foundation/KeyedArchive.h"

namespace NSArrayFile {

bool writeToDataFile(const fnd::Array& array, const std::string& path, bool atomically) {
  return fnd::writeKeyedArchive(path, fnd::Value(array), atomically);
}

fnd::Value readFromDataFile(const std::string& path) {
  fnd::Value root = fnd::readKeyedArchive(path);
  return root.isArray() ? root : fnd::Value();
}

}  // namespace NSArrayFile
