// Mention tokens and the picked-person set: the token of each network as a
// table (ids that would break the token give none), the type word read
// without regard to case, the dictionary round trip, and the set's one
// object per id in picking order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/Strings.h"

namespace {

std::shared_ptr<QVPersonTickItem> person(const std::string& id, int64_t type, const std::string& name = "n") {
  auto p = std::make_shared<QVPersonTickItem>();
  p->setQvId(id);
  p->setType(type);
  p->setPersonName(name);
  p->setNickname(name);
  return p;
}

TEST(QVPersonTickItemTest, TokensByNetwork) {
  struct Case {
    std::string id;
    int64_t type;
    std::optional<std::string> token;
  };
  const std::vector<Case> cases = {
      {"123", 1, "{@_h:123} "}, {"123", 8, "{@_t:123} "}, {"123", 2, "{@_s:123} "},     {"123", 256, std::nullopt},
      {"123", 0, std::nullopt}, {"a}b", 1, std::nullopt}, {"a{b", 1, std::nullopt},     {"a:b", 2, std::nullopt},
      {"a b", 8, std::nullopt}, {"", 1, std::nullopt},    {"用户7", 1, "{@_h:用户7} "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id + "/" + std::to_string(c.type));
    EXPECT_EQ(person(c.id, c.type)->stringForCaption(), c.token);
  }
  EXPECT_EQ(fnd::utf16Length(*person("123", 1)->stringForCaption()), 10u);
}

TEST(QVPersonTickItemTest, WordsAndTheDictionaryRoundTrip) {
  fnd::Dictionary d;
  d.set("id", fnd::Value("42"));
  d.set("name", fnd::Value("weibo_user"));
  d.set("avatar", fnd::Value("http://a/b.jpg"));
  d.set("type", fnd::Value("WEIBO"));
  d.set("verified", fnd::Value(true));
  auto p = QVRawItem::createWithDict<QVPersonTickItem>(fnd::Value(d));
  EXPECT_EQ(p->type(), 2);
  EXPECT_EQ(p->nickname(), std::optional<std::string>("weibo_user")) << "no nickname: the name shows";
  EXPECT_TRUE(p->verified());
  auto back = QVRawItem::createWithDict<QVPersonTickItem>(fnd::Value(p->rawDictionary()));
  EXPECT_EQ(back->qvId(), p->qvId());
  EXPECT_EQ(back->avatar(), p->avatar());
  EXPECT_EQ(back->personName(), p->personName());
  EXPECT_EQ(back->nickname(), p->nickname());
  EXPECT_EQ(back->type(), 2);
  EXPECT_FALSE(back->verified());
  d.set("type", fnd::Value("plurk"));
  EXPECT_EQ(QVRawItem::createWithDict<QVPersonTickItem>(fnd::Value(d))->type(), 0);
}

TEST(QVTickedPersonsItemTest, OneObjectPerIdInPickingOrder) {
  QVTickedPersonsItem set;
  auto a = person("1", 1, "甲"), b = person("2", 1, "乙");
  set.tickAndAddItem(a);
  set.tickAndAddItem(b);
  // Ticking another object with a held id refreshes the held one in place.
  auto a2 = person("1", 2, "甲二");
  set.tickAndAddItem(a2);
  EXPECT_EQ(set.count(), 2u);
  EXPECT_EQ(set.orderedItems(), (std::vector<std::shared_ptr<QVPersonTickItem>>{a, b}));
  EXPECT_EQ(a->nickname(), std::optional<std::string>("甲二"));
  EXPECT_EQ(a->type(), 2);
  EXPECT_EQ(set.itemForKey("1"), a);
  EXPECT_TRUE(a->ticked() && a2->ticked());
  // Untick and tick again moves to the end.
  set.untickAndRemoveItem(a);
  EXPECT_FALSE(a->ticked());
  EXPECT_EQ(set.itemForKey("1"), nullptr);
  set.tickAndAddItem(a);
  EXPECT_EQ(set.orderedItems(), (std::vector<std::shared_ptr<QVPersonTickItem>>{b, a}));
  EXPECT_EQ(set.items().size(), 2u);
  EXPECT_EQ(set.rawDictionary().size(), 2u);
}

}  // namespace
