/*
 * Stores a dictionary as the root of a keyed archive and reads it back; a root that is not a
 * dictionary reads as nil.
 */
#include "QVCore/VyCore/Core/Categories/NSDictionary+File.h"

#include "Platform/Foundation/KeyedArchive.h"

namespace NSDictionaryFile {

bool writeToDataFile(const fnd::Dictionary& dictionary, const std::string& path, bool atomically) {
  return fnd::writeKeyedArchive(path, fnd::Value(dictionary), atomically);
}

fnd::Value readFromDataFile(const std::string& path) {
  fnd::Value root = fnd::readKeyedArchive(path);
  return root.isDict() ? root : fnd::Value();
}

}  // namespace NSDictionaryFile
