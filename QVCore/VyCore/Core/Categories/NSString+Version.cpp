/*
 * Compares dotted version strings under two conventions that differ on missing components. The
 * four short predicates take the sign of one numeric comparison of the whole strings, so 5.0 comes
 * before 5.0.0. The other two functions split at "." and fill the shorter version with zeros, so
 * those two are equal. A caller that mixes the conventions can get contradictory answers for the
 * same pair.
 */
#include "QVCore/VyCore/Core/Categories/NSString+Version.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Foundation/Strings.h"

namespace NSStringVersion {

bool versionMoreThan(std::string_view s, std::string_view other) { return fnd::numericCompare(s, other) > 0; }
bool versionLessThan(std::string_view s, std::string_view other) { return fnd::numericCompare(s, other) < 0; }
// Negating the strict test makes equal versions pass.
bool versionNoMoreThan(std::string_view s, std::string_view other) { return !versionMoreThan(s, other); }
bool versionNoLessThan(std::string_view s, std::string_view other) { return !versionLessThan(s, other); }

bool versionCompareWithLargeAnotherString(std::string_view s, bool large, std::string_view other) {
  const std::vector<std::string> mine = fnd::split(s, ".");
  const std::vector<std::string> theirs = fnd::split(other, ".");
  const size_t count = std::max(mine.size(), theirs.size());
  for (size_t i = 0; i < count; ++i) {
    const int64_t a = i < mine.size() ? fnd::stringLongLongValue(mine[i]) : 0;
    const int64_t b = i < theirs.size() ? fnd::stringLongLongValue(theirs[i]) : 0;
    // The first unequal component decides: for 4.10 against 4.9 the fours tie, then 10 > 9 gives
    // true with large set and false without it.
    if (a != b) return large ? a > b : a < b;
  }
  return false;
}

int compareVersions(std::string_view a, std::string_view b) {
  // Component by component; a component's leading digits compare as a number,
  // what follows them as text; a missing component counts as "0".
  auto components = [](std::string_view v) { return fnd::split(v, "."); };
  const std::vector<std::string> left = components(a), right = components(b);
  const size_t count = std::max(left.size(), right.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string l = i < left.size() ? left[i] : "0";
    const std::string r = i < right.size() ? right[i] : "0";
    size_t ld = 0, rd = 0;
    while (ld < l.size() && l[ld] >= '0' && l[ld] <= '9') ++ld;
    while (rd < r.size() && r[rd] >= '0' && r[rd] <= '9') ++rd;
    // Leading zeros do not count; then a longer run of digits is the larger number.
    std::string_view ln(l.data(), ld), rn(r.data(), rd);
    while (ln.size() > 1 && ln.front() == '0') ln.remove_prefix(1);
    while (rn.size() > 1 && rn.front() == '0') rn.remove_prefix(1);
    // Digit runs are never converted to integers, so a very long run cannot overflow. "010" is
    // stripped to "10" and beats "9" on length alone; one zero is kept, so "00" equals "0".
    if (ln.size() != rn.size()) return ln.size() < rn.size() ? -1 : 1;
    if (int c = ln.compare(rn); c != 0) return c < 0 ? -1 : 1;
    // Reached only when the numbers tie. An empty rest sorts before any text, so 1.0b comes after
    // 1.0.
    if (int c = l.compare(ld, std::string::npos, r, rd, std::string::npos); c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

}  // namespace NSStringVersion
