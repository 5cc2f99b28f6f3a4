// The keyed archive: whatever unarchives is archived again and must unarchive
// as the same value.
#include "Platform/Foundation/KeyedArchive.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fnd::Value v = fnd::unarchiveData(fuzzsupport::bytes(data, size));
  if (v.isNil()) return 0;
  auto written = fnd::archivedData(v);
  FUZZ_CHECK(written.has_value(), "an unarchived value archives again: " + v.description().substr(0, 200));
  fnd::Value back = fnd::unarchiveData(*written);
  std::string where;
  FUZZ_CHECK(fuzzsupport::sameValue(v, back, &where), where);
  return 0;
}
