// The locale identifier every request carries.
#include <gtest/gtest.h>

#include "Platform/Foundation/Locale.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

TEST(LocaleIdentifier, ChineseLocalesStayOthersBecomeSimplifiedChinese) {
  for (const char* id : {"zh_TW", "zh-Hant_HK", "zh_CN"}) {
    fnd::Locale::setCurrentIdentifier(id);
    // The identifier comes back unchanged, its hyphen or underscore included.
    EXPECT_EQ(NSStringRUXI::stringWithRUXILocaleIdentifier(), id);
  }
  fnd::Locale::setCurrentIdentifier("en_US");
  EXPECT_EQ(NSStringRUXI::stringWithRUXILocaleIdentifier(), "zh_CN");
  // The current identifier outlives this test, so it is left at a Chinese locale for those that
  // follow.
  fnd::Locale::setCurrentIdentifier("zh_CN");
}
