#include "QVCore/VyCore/Core/Categories/NSString+Version.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Foundation/Strings.h"

namespace NSStringVersion {

bool versionMoreThan(std::string_view s, std::string_view other) { return fnd::numericCompare(s, other) > 0; }
bool versionLessThan(std::string_view s, std::string_view other) { return fnd::numericCompare(s, other) < 0; }
bool versionNoMoreThan(std::string_view s, std::string_view other) { return !versionMoreThan(s, other); }
bool versionNoLessThan(std::string_view s, std::string_view other) { return !versionLessThan(s, other); }

bool versionCompareWithLargeAnotherString(std::string_view s, bool large, std::string_view other) {
  const std::vector<std::string> mine = fnd::split(s, ".");
  const std::vector<std::string> theirs = fnd::split(other, ".");
  const size_t count = std::max(mine.size(), theirs.size());
  for (size_t i = 0; i < count; ++i) {
    const int64_t a = i < mine.size() ? fnd::stringLongLongValue(mine[i]) : 0;
    const int64_t b = i < theirs.size() ? fnd::stringLongLongValue(theirs[i]) : 0;
    if (a != b) return large ? a > b : a < b;
  }
  return false;
}

}  // namespace NSStringVersion
