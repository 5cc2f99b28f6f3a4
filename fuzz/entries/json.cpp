// JSON into the value model: whatever parses as an array or dictionary is
// written back and must read again as the same value, kinds included; the
// writer's text is itself valid JSON.
#include "Platform/Foundation/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fnd::ErrorRef error;
  fnd::Value v = fnd::parseJson(fuzzsupport::text(data, size), &error);
  FUZZ_CHECK(v.isNil() == (error != nullptr), "a failed read gives nil and an error, a good one no error");
  if (!fnd::isValidJsonObject(v)) return 0;
  auto written = fnd::writeJsonPretty(v);
  FUZZ_CHECK(written.has_value(), "a valid JSON object is written");
  fnd::ErrorRef again;
  fnd::Value back = fnd::parseJson(*written, &again);
  std::string where;
  FUZZ_CHECK(!back.isNil(), "the written text reads: " + written->substr(0, 300));
  FUZZ_CHECK(fuzzsupport::sameValue(v, back, &where), where);
  return 0;
}
