// Comparison of version strings ("4.1.0").
#pragma once

#include <string_view>

namespace NSStringVersion {

// Numeric ordering: runs of digits compare by value (1.10 after 1.9); a version
// that is a prefix of another orders first (5.0 before 5.0.0).
bool versionMoreThan(std::string_view s, std::string_view other);
bool versionLessThan(std::string_view s, std::string_view other);
bool versionNoMoreThan(std::string_view s, std::string_view other);
bool versionNoLessThan(std::string_view s, std::string_view other);
// Component-wise test: with `large` set, whether the string is the larger
// version, otherwise whether it is the smaller one. A missing component counts
// as 0 (4.0 and 4.0.0 are equal); equal versions give NO either way.
bool versionCompareWithLargeAnotherString(std::string_view s, bool large, std::string_view other);
// Orders two versions by numeric component (4.10.0 after 4.9.0; a missing
// component is 0, leading zeros do not count, text after a component's digits
// compares as text): -1, 0 or 1.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace NSStringVersion
