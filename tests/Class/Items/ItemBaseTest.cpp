// The item base: ids, fake items, lists, the reflective fill over a declared
// property table, decorator naming and the null item.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-Common/Items/QVNullItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// An item whose property names equal its reply keys (as the check-in result of
// the channel screens is).
class ScoreItem : public QVRawItem {
 public:
  std::string className() const override { return "ScoreItem"; }
  const items::PropertyTable& propertyTable() const override {
    // Only what is added here or in the base table can be filled by key. The names must match the
    // reply's keys, since the fill looks properties up by them.
    static const items::PropertyTable table = items::PropertyTableBuilder<ScoreItem>(&QVRawItem::basePropertyTable())
                                                  .add("score", &ScoreItem::score)
                                                  .add("title", &ScoreItem::title)
                                                  .add("allow", &ScoreItem::allow)
                                                  .build();
    return table;
  }
  // The fill consults this hook, and a false answer leaves the property alone even though it is
  // declared and the value fits.
  bool shouldReadPropertyFromInfoDict(const std::string& key, const fnd::Dictionary&) const override {
    return key != "allow";
  }
  int64_t score = 0;
  std::optional<std::string> title;
  bool allow = false;
};

TEST(ItemBase, IdAndStatisticsIdAreReadAndNullIdGivesEmptyRawDictionary) {
  itemstest::ItemsEnvironment env;
  auto item = QVRawItem::createWithDict(json(R"({"id": "42", "statistics": "st9"})"));
  EXPECT_EQ(item->qvId(), "42");
  EXPECT_EQ(item->qvStatId(), "st9");
  EXPECT_FALSE(item->isFake());
  EXPECT_EQ(item->rawDictionary().get("id"), fnd::Value("42"));

  auto nullId = QVRawItem::createWithDict(json(R"({"id": null})"));
  EXPECT_FALSE(nullId->qvId());
  EXPECT_TRUE(nullId->rawDictionary().empty());

  // A whole-number id stays usable as a key; any other kind is no id.
  EXPECT_EQ(QVRawItem::createWithDict(json(R"({"id": 12345})"))->qvId(), "12345");
  EXPECT_FALSE(QVRawItem::createWithDict(json(R"({"id": ["12"]})"))->qvId());
  EXPECT_FALSE(QVRawItem::createWithDict(json(R"({"id": {"a": 1}})"))->qvId());
  // A reply that is plain text still gives an item, just without an id, so the result can be used
  // without a null check here.
  EXPECT_FALSE(QVRawItem::createWithDict(json(R"("just text")"))->qvId());
}

TEST(ItemBase, FakeItemHasNoIdAndTheFlag) {
  itemstest::ItemsEnvironment env;
  auto fake = QVRawItem::createFakeItem<QVPersonItem>();
  EXPECT_FALSE(fake->qvId());
  // A missing id alone does not mean fake, since a parsed item may lack one too; the flag tells
  // them apart.
  EXPECT_TRUE(fake->isFake());
}

TEST(ItemBase, TempArrayFromInfoDistinguishesNoListFromEmptyList) {
  itemstest::ItemsEnvironment env;
  struct Case {
    const char* json;
    // False means no list was found: the key is absent, null, or holds a dictionary or text. An
    // empty list counts as found, so callers can tell "nothing sent" from "sent, but empty".
    bool hasList;
    size_t count;
  } cases[] = {
      {R"({})", false, 0},           {R"({"l": null})", false, 0}, {R"({"l": {"id": "1"}})", false, 0},
      {R"({"l": "1,2"})", false, 0}, {R"({"l": []})", true, 0},    {R"({"l": [{"id": "1"}, 7, {"id": "3"}]})", true, 3},
  };
  for (const Case& c : cases) {
    auto list = QVRawItem::tempArrayFromInfo<QVTagItem>(json(c.json), "l");
    EXPECT_EQ(list.has_value(), c.hasList) << c.json;
    if (list) {
      EXPECT_EQ(list->size(), c.count) << c.json;
    }
  }
  auto list = QVRawItem::tempArrayFromInfo<QVTagItem>(json(R"({"l": [{"id": "1"}, 7, {"id": "3"}]})"), "l");
  EXPECT_EQ((*list)[0]->qvId(), "1");
  // The bare 7 becomes an item without an id instead of being skipped, so the items keep the
  // positions of the source list.
  EXPECT_FALSE((*list)[1]->qvId());
  EXPECT_EQ((*list)[2]->qvId(), "3");
}

TEST(ItemBase, ReflectiveFillSetsOnlyDeclaredPropertiesOfFittingKind) {
  itemstest::ItemsEnvironment env;
  ScoreItem item;
  // The keys "fake", "isFake" and "qvId" resemble the item's own state but stand in no table, so
  // the reply cannot reach that state through them.
  item.keyValuesAssignmentWithDict(json(
      R"({"score": "12", "title": null, "description": "x", "fake": true, "isFake": 1, "qvId": "evil",
          "allow": true, "unknown": 5})"));
  EXPECT_EQ(item.score, 12);    // numeric text reads by its leading value
  EXPECT_FALSE(item.title);     // null skipped
  EXPECT_FALSE(item.allow);     // the hook kept it out
  EXPECT_FALSE(item.isFake());  // internal state is never settable
  EXPECT_FALSE(item.qvId());
  item.keyValuesAssignmentWithDict(json(R"({"title": ["a"], "score": {"n": 1}})"));
  EXPECT_FALSE(item.title);  // a list where a text belongs is refused
  // The refused dictionary leaves the 12 of the first fill in place and does not reset it to 0.
  EXPECT_EQ(item.score, 12);
  item.keyValuesAssignmentWithDict(json(R"({"title": "t", "score": 3.9})"));
  EXPECT_EQ(item.title, "t");
  // The fraction is cut off, not rounded: 3.9 gives 3.
  EXPECT_EQ(item.score, 3);
}

TEST(ItemBase, DecoratorNamesFollowTheClassName) {
  itemstest::ItemsEnvironment env;
  auto tag = QVRawItem::createWithDict<QVTagItem>(json(R"({"id": "1"})"));
  // The name comes from the class name without its "QV" prefix and "Item" ending, so QVTagItem
  // gives "Tag".
  EXPECT_EQ(tag->decoratorId(), "Tag");
  EXPECT_EQ(tag->decoratorClass(), "");
  // An empty decorator class means there is nothing to create, so the item is null and callers
  // have to expect that.
  EXPECT_EQ(tag->decoratorItem(), nullptr);
  auto post = QVRawItem::createWithDict<QVPostItem>(json(R"({"id": "1"})"));
  EXPECT_EQ(post->decoratorClass(), "QVPostDecoratorItem");
  EXPECT_EQ(QVRawItem().decoratorId(), "Raw");
}

TEST(ItemBase, NullItemCarriesTheCallersObject) {
  auto item = QVNullItem::nullItem();
  EXPECT_TRUE(item->userInfo().isNil());
  // The item passes on a value set by its holder; the value comes back unchanged and does not turn
  // into an id.
  item->setUserInfo(fnd::Value("payload"));
  EXPECT_EQ(item->userInfo(), fnd::Value("payload"));
  EXPECT_FALSE(item->qvId());
}

}  // namespace
