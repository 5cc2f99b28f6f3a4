/*
 * Matches a person against typed text, trying the plain name first and the pinyin initials only
 * when that fails.
 */
#include "QVCore/VyCore/Core/Pinyin/QVPersonPinyinFilter.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace QVPersonPinyinFilter {

bool personMatchesKeyword(QVPersonItem& person, std::string_view keyword) {
  if (keyword.empty() || !person.name()) return false;
  const std::string key = fnd::toLower(keyword);
  const std::string& name = *person.name();
  if (fnd::contains(fnd::toLower(name), key)) return true;
  // Computed afresh on each such call, so initials kept from an earlier name are overwritten
  // before the comparison.
  person.setNameInPinyinCapital(NSStringTools::stringInPinyinCapital(name));
  return fnd::contains(fnd::toLower(*person.nameInPinyinCapital()), key);
}

}  // namespace QVPersonPinyinFilter
