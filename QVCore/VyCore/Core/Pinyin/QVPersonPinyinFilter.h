// The local friend-list search by name or pinyin initials: typing "zs" finds
// 张三. Main thread only (it writes to the person item).
#pragma once

#include <string_view>

class QVPersonItem;

namespace QVPersonPinyinFilter {

// YES when the person's name, lower-cased, contains the keyword, lower-cased;
// or else when the initials of the name (NSStringTools::stringInPinyinCapital,
// computed now and kept on the person as nameInPinyinCapital), lower-cased,
// contain it. A person without a name, or an empty keyword, never matches.
bool personMatchesKeyword(QVPersonItem& person, std::string_view keyword);

}  // namespace QVPersonPinyinFilter
