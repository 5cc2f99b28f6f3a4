// Property lists, XML and binary: whatever reads is written in both formats and
// must read again as the same value (XML text holds dates in whole seconds).
#include <cmath>

#include "Platform/Foundation/PropertyList.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The value with every date cut to its whole second, as XML text stores it.
fnd::Value wholeSecondDates(const fnd::Value& v) {
  if (v.isDate()) return fnd::Value::date(std::floor(v.dateValue()));
  if (const fnd::Array* a = v.arrayPtr()) {
    fnd::Array out;
    for (const auto& e : *a) out.push_back(wholeSecondDates(e));
    return fnd::Value(std::move(out));
  }
  if (const fnd::Dictionary* d = v.dictPtr()) {
    fnd::Dictionary out;
    for (const auto& [key, value] : *d) out.set(key, wholeSecondDates(value));
    return fnd::Value(std::move(out));
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fnd::ErrorRef error;
  fnd::Value v = fnd::readPropertyList(fuzzsupport::bytes(data, size), &error);
  if (v.isNil() || !fnd::isPropertyListValue(v)) return 0;
  for (bool binary : {false, true}) {
    auto written = fnd::writePropertyList(v, binary);
    FUZZ_CHECK(written.has_value(), std::string("a plist value is written as ") + (binary ? "binary" : "XML"));
    bool xmlText = written->size() < 6 || std::string(written->begin(), written->begin() + 6) != "bplist";
    FUZZ_CHECK(!binary || !xmlText, "binary was asked for");
    fnd::Value back = fnd::readPropertyList(*written);
    std::string where;
    FUZZ_CHECK(fuzzsupport::sameValue(xmlText ? wholeSecondDates(v) : v, back, &where),
               std::string(xmlText ? "XML: " : "binary: ") + where);
  }
  return 0;
}
