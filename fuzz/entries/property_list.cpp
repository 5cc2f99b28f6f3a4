// Property lists, XML and binary: whatever reads is written in both formats and
// must read again as the same value.
#include "Platform/Foundation/PropertyList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fnd::ErrorRef error;
  fnd::Value v = fnd::readPropertyList(fuzzsupport::bytes(data, size), &error);
  if (v.isNil() || !fnd::isPropertyListValue(v)) return 0;
  for (bool binary : {false, true}) {
    auto written = fnd::writePropertyList(v, binary);
    FUZZ_CHECK(written.has_value(), std::string("a plist value is written as ") + (binary ? "binary" : "XML"));
    fnd::Value back = fnd::readPropertyList(*written);
    std::string where;
    FUZZ_CHECK(fuzzsupport::sameValue(v, back, &where), std::string(binary ? "binary: " : "XML: ") + where);
  }
  return 0;
}
