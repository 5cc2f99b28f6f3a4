/*
 * Reads dictionary entries so that a missing key and a JSON null look alike, and writes them only
 * when there is an object. The reads with a default build on the plain reads.
 */
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"

namespace NSDictionaryTools {

fnd::Value objectForSafeKey(const fnd::Dictionary& dict, std::string_view key) {
  const fnd::Value* v = dict.find(key);
  if (!v || v->isNull()) return fnd::Value();
  return *v;
}

fnd::Value objectForSafeKey(const fnd::Value& dict, std::string_view key) {
  const fnd::Dictionary* d = dict.dictPtr();
  // A value that is not a dictionary reads as if the key were missing.
  return d ? objectForSafeKey(*d, key) : fnd::Value();
}

fnd::Value objectForSafeKey(const fnd::Dictionary& dict, std::string_view key, const fnd::Value& defaultValue) {
  fnd::Value v = objectForSafeKey(dict, key);
  // The default replaces a missing key as well as a null, since both arrive here as nil.
  return v.isNil() ? defaultValue : v;
}

fnd::Value objectForSafeKey(const fnd::Value& dict, std::string_view key, const fnd::Value& defaultValue) {
  fnd::Value v = objectForSafeKey(dict, key);
  return v.isNil() ? defaultValue : v;
}

}  // namespace NSDictionaryTools

namespace NSMutableDictionaryTools {

void setSafeObject(fnd::Dictionary& dict, const fnd::Value& object, std::string_view key) {
  if (object.isNil()) return;
  dict.set(std::string(key), object);
}

}  // namespace NSMutableDictionaryTools
