// The friend-list search by name or pinyin initials.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "QVCore/VyCore/Core/Pinyin/QVPersonPinyinFilter.h"

using QVPersonPinyinFilter::personMatchesKeyword;

TEST(PersonPinyinFilter, NameOrInitialsMatchTheKeyword) {
  auto person = std::make_shared<QVPersonItem>();
  person->setName("张三Li");
  struct Row {
    const char* keyword;
    bool match;
  };
  // Case is ignored, and a keyword may match the name itself, as 三L does. Full syllables such as
  // zhang do not count, and an empty keyword matches nobody.
  const Row rows[] = {{"zs", true}, {"ZS", true},  {"zsli", true},   {"三L", true},
                      {"li", true}, {"cs", false}, {"zhang", false}, {"", false}};
  for (const Row& r : rows) EXPECT_EQ(personMatchesKeyword(*person, r.keyword), r.match) << r.keyword;
  // The initials were kept on the person.
  EXPECT_EQ(person->nameInPinyinCapital(), std::optional<std::string>("zsLi"));
}

TEST(PersonPinyinFilter, EveryReadingOfTheNameCounts) {
  auto person = std::make_shared<QVPersonItem>();
  person->setName("长风");
  // 长 reads chang or zhang, so both cf and zf have to find this name.
  EXPECT_TRUE(personMatchesKeyword(*person, "cf"));
  EXPECT_TRUE(personMatchesKeyword(*person, "zf"));
  auto nameless = std::make_shared<QVPersonItem>();
  EXPECT_FALSE(personMatchesKeyword(*nameless, "a"));
  // Without a name the search stores no initials either.
  EXPECT_FALSE(nameless->nameInPinyinCapital());
}
