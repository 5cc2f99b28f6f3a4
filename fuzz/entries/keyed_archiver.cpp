// The platform's keyed archive of one root object (sound choices): whatever
// reads is written again and must read back as the same object; nothing of a
// class outside the value classes is ever made below the root. Text with a NUL
// reads (binary archives carry it) but is never written: such objects are only read.
#include <algorithm>

#include "Platform/Foundation/KeyedArchiver.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

bool anyTextWithNul(const fnd::Value& v) {
  if (v.isString()) return hasNul(v.string());
  if (const fnd::Array* items = v.arrayPtr()) {
    for (const fnd::Value& item : *items) {
      if (anyTextWithNul(item)) return true;
    }
  }
  if (const fnd::Dictionary* entries = v.dictPtr()) {
    for (const auto& [key, item] : *entries) {
      if (hasNul(key) || anyTextWithNul(item)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  auto any = [](const std::string&, const std::vector<std::string>&) { return true; };
  auto object = fnd::unarchiveKeyedData(fuzzsupport::bytes(data, size), any);
  if (!object) return 0;
  FUZZ_CHECK(!object->classes.empty(), "a read object has a class");
  bool nulInClass = std::any_of(object->classes.begin(), object->classes.end(), hasNul);
  if (nulInClass || anyTextWithNul(fnd::Value(object->fields))) {
    FUZZ_CHECK(!fnd::keyedArchiveData(*object), "text with a NUL is not written");
    return 0;
  }
  auto written = fnd::keyedArchiveData(*object);
  FUZZ_CHECK(written.has_value(),
             "a read object archives again: " + fnd::Value(object->fields).description().substr(0, 200));
  auto back = fnd::unarchiveKeyedData(*written, any);
  FUZZ_CHECK(back.has_value(), "a written archive reads back");
  FUZZ_CHECK(back->classes.front() == object->classes.front(), "the root keeps its class");
  std::string where;
  FUZZ_CHECK(fuzzsupport::sameValue(fnd::Value(object->fields), fnd::Value(back->fields), &where), where);
  return 0;
}
