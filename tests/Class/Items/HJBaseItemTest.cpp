// The second family's item base (declared property tables, the -1 preset,
// infoDict, saved files) and its identity map.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Class/RUXI-Common/Items/QVItemFactory.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Builds small records over QVHJBaseItem and checks what their declared tables let through: the
// preset, the fill from a dictionary, the dictionary written back and the saved file. BaseRecord
// links its table to the base table and Record links to BaseRecord's, so a fill reaches inherited
// properties while the preset stops at the record's own. The factory tests then pass the same
// records through QVItemFactory, where a second parse of an id lands in the object still held.
// Apart from the list test, each test declares its ItemsEnvironment before its items, so it
// outlives them.
class BaseRecord : public QVHJBaseItem {
 public:
  std::string className() const override { return "BaseRecord"; }
  const items::PropertyTable& propertyTable() const override {
    static const items::PropertyTable table =
        items::PropertyTableBuilder<BaseRecord>(&QVHJBaseItem::basePropertyTable())
            .add("inherited", &BaseRecord::inherited)
            .build();
    return table;
  }
  int64_t inherited = 0;
};

class Record : public BaseRecord {
 public:
  std::string className() const override { return "Record"; }
  const items::PropertyTable& propertyTable() const override {
    // The qualified call names BaseRecord's table without virtual dispatch. A plain
    // propertyTable() here would enter this function again while its own static is still being
    // built, which C++ leaves undefined.
    static const items::PropertyTable table = items::PropertyTableBuilder<Record>(&BaseRecord::propertyTable())
                                                  .add("count", &Record::count)
                                                  .add("score", &Record::score)
                                                  .add("flag", &Record::flag)
                                                  .add("title", &Record::title)
                                                  .add("small", &Record::small)
                                                  .add("big", &Record::big)
                                                  .add("authorItem", &Record::authorItem)
                                                  .addReadOnly("fixed", &Record::fixed)
                                                  .addDate("when", &Record::when)
                                                  .addDictionary("extra", &Record::extra)
                                                  .build();
    return table;
  }
  const items::PropertyTable& baseTable() const { return BaseRecord::propertyTable(); }
  // The number fields start at 0, so a -1 seen after create must come from the preset, and a
  // remaining 0 shows a field the preset passed over.
  int64_t count = 0;
  float score = 0;
  bool flag = false;
  std::optional<std::string> title;
  int16_t small = 0;
  uint64_t big = 0;
  std::shared_ptr<Record> authorItem;
  // Declared with addReadOnly, so neither the preset nor a fill writes it; infoDict is the way
  // out, not in.
  int32_t fixed = 0;
  // Held as plain seconds here, but addDate makes infoDict write a date value and lets a fill turn
  // that back into seconds.
  std::optional<double> when;
  fnd::Value extra;
};

TEST(HJBaseItem, PresetMarksOwnWritableNumbersUnset) {
  itemstest::ItemsEnvironment env;
  auto r = QVHJBaseItem::create<Record>();
  EXPECT_EQ(r->count, -1);
  EXPECT_EQ(r->score, -1.0f);
  EXPECT_EQ(r->small, -1);
  // The same -1 converted to an unsigned 64-bit number wraps round to its largest value.
  EXPECT_EQ(r->big, UINT64_MAX);
  EXPECT_FALSE(r->flag);
  EXPECT_FALSE(r->title);
  EXPECT_EQ(r->fixed, 0);      // read-only
  EXPECT_EQ(r->inherited, 0);  // declared by the superclass
}

TEST(HJBaseItem, FillSkipsNullsUnknownKeysAndWrongKinds) {
  itemstest::ItemsEnvironment env;
  // Each key tries one rule: "nothing" names no property, null leaves title unset, and the texts
  // "true" and "2.5" are converted to the kind of their property.
  auto r = QVHJBaseItem::itemWithDict<Record>(json(
      R"({"count": 12, "nothing": 1, "title": null, "description": "d", "flag": "true", "fixed": 5,
          "extra": [1], "score": "2.5", "inherited": 4})"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count, 12);
  EXPECT_FALSE(r->title);
  EXPECT_TRUE(r->flag);
  EXPECT_EQ(r->fixed, 0);
  EXPECT_TRUE(r->extra.isNil());  // a list where a dictionary belongs
  EXPECT_EQ(r->score, 2.5f);
  // The fill walks up to the superclass table, although the preset did not touch this field.
  EXPECT_EQ(r->inherited, 4);
  // A reply that is not a dictionary gives no item at all, so callers must check the pointer
  // before using it.
  EXPECT_EQ(QVHJBaseItem::itemWithDict<Record>(json("[1]")), nullptr);
  // Merges skip nulls too.
  r->copyValuesFromDict(json(R"({"count": null, "title": "t"})"));
  EXPECT_EQ(r->count, 12);
  EXPECT_EQ(r->title, "t");
}

TEST(HJBaseItem, InfoDictShortensNestedItemNamesAndRoundTrips) {
  itemstest::ItemsEnvironment env;
  auto r = QVHJBaseItem::create<Record>();
  r->title = "t";
  r->when = 1400000000.0;
  r->authorItem = QVHJBaseItem::itemWithDict<Record>(json(R"({"count": 3})"));
  fnd::Dictionary info = r->infoDict();
  EXPECT_EQ(info.get("count"), fnd::Value(-1));  // -1 is written
  // The key loses its "Item" ending, and the nested record is written as a dictionary of its own.
  EXPECT_EQ(info.get("author")["count"], fnd::Value(3));
  EXPECT_FALSE(info.contains("authorItem"));
  EXPECT_EQ(info.get("when").dateValue(), 1400000000.0);
  EXPECT_FALSE(info.contains("extra"));  // nil left out
  EXPECT_TRUE(info.contains("inherited"));
  auto back = QVHJBaseItem::itemWithDict<Record>(fnd::Value(info));
  EXPECT_EQ(back->title, "t");
  EXPECT_EQ(back->when, 1400000000.0);
  EXPECT_FALSE(back->authorItem);  // "author" names no property
}

TEST(HJBaseItem, SavedFileSurvivesAndMissingFileGivesAFreshItem) {
  itemstest::ItemsEnvironment env;
  // A missing file is no error for the caller: the result is a preset item, never null in this
  // case.
  auto fresh = QVHJBaseItem::loadSavedItem<Record>();
  EXPECT_EQ(fresh->count, -1);
  // The path depends on the class alone, so there is one saved file per class and a later save of
  // another Record replaces it.
  EXPECT_EQ(QVHJBaseItem::savePath<Record>(), fnd::AppHome::documentsPath() + "/DoZaderRecord");
  auto r = QVHJBaseItem::create<Record>();
  r->count = 8;
  r->title = "saved";
  ASSERT_TRUE(r->save());
  auto loaded = QVHJBaseItem::loadSavedItem<Record>();
  EXPECT_EQ(loaded->count, 8);
  EXPECT_EQ(loaded->title, "saved");
  // The item goes back to its preset and that state is written out, so the file still exists
  // afterwards and the next loads read -1 from it.
  loaded->clearAndSave();
  EXPECT_EQ(loaded->count, -1);
  EXPECT_EQ(QVHJBaseItem::loadSavedItem<Record>()->big, UINT64_MAX);  // the unsigned preset survives a save
  EXPECT_EQ(QVHJBaseItem::loadSavedItem<Record>()->count, -1);
  // A file that cannot be read as a property list is treated like a missing one and gives the
  // preset item.
  fnd::FileManager::writeFile(QVHJBaseItem::savePath<Record>(), std::string_view("not a plist"), true);
  EXPECT_EQ(QVHJBaseItem::loadSavedItem<Record>()->count, -1);
}

TEST(HJBaseItem, ListsAndSwitchValues) {
  auto list =
      QVHJBaseItem::itemsFromInfoKeywordWithClass<Record>(json(R"({"l": [{"count": 1}, 2, {"count": 3}]})"), "l");
  ASSERT_TRUE(list);
  // The bare 2 is skipped, so three elements give two items and positions no longer match the
  // source list.
  EXPECT_EQ(list->size(), 2u);
  // When no element is a dictionary the answer is no list, not an empty one.
  EXPECT_FALSE(QVHJBaseItem::itemsFromInfoKeywordWithClass<Record>(json(R"({"l": [1, 2]})"), "l"));
  EXPECT_FALSE(QVHJBaseItem::itemsFromInfoKeywordWithClass<Record>(json(R"({"l": null})"), "l"));
  // The switch flips 0 and 1. An unset -1 counts as off and so becomes 1, while a value outside
  // these three passes through unchanged.
  EXPECT_EQ(QVHJBaseItem::reversValueFor(-1), 1);
  EXPECT_EQ(QVHJBaseItem::reversValueFor(0), 1);
  EXPECT_EQ(QVHJBaseItem::reversValueFor(1), 0);
  EXPECT_EQ(QVHJBaseItem::reversValueFor(7), 7);
}

// Differs from Record in its class name alone, which is enough to give the same id a separate
// entry in the factory.
class Other : public Record {
 public:
  std::string className() const override { return "Other"; }
};

TEST(ItemFactory, OneLiveItemPerIdAndClass) {
  itemstest::ItemsEnvironment env;
  auto factory = QVItemFactory::getInstance();
  auto a = factory->itemWithInfoClass<Record>(json(R"({"id": "1", "count": 1})"));
  auto b = factory->itemWithInfoClass<Record>(json(R"({"id": "1", "count": 2})"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->count, 2);
  auto other = factory->itemWithInfoClass<Other>(json(R"({"id": "1"})"));
  EXPECT_NE(std::static_pointer_cast<Record>(other), a);
  EXPECT_EQ(factory->itemWithIdClass<Record>(fnd::Value("1")), a);
  EXPECT_EQ(factory->itemWithIdClass<Record>(fnd::Value()), nullptr);
  // A dictionary without an id gives null here, whereas one with an empty id still gives an item,
  // as the next test shows.
  EXPECT_EQ(factory->itemWithInfoClass<Record>(json("{}")), nullptr);
  EXPECT_EQ(QVItemFactory::keyWithIdItemClass(fnd::Value(12), "Record"), "12|Record");
  // The two entries are "1" under Record and "1" under Other; the repeated parse and the refused
  // ones added none.
  EXPECT_EQ(factory->liveCount(), 2u);
  // Both pointers share one object, so the entry goes only after the second reset. The Other item
  // is still held and keeps the count at 1.
  a.reset();
  b.reset();
  EXPECT_EQ(factory->liveCount(), 1u);
  auto again = factory->itemWithInfoClass<Record>(json(R"({"id": "1"})"));
  // The count of 2 died with the old object; this is a new one showing its preset.
  EXPECT_EQ(again->count, -1);
}

TEST(ItemFactory, AnEmptyIdKeysNothing) {
  itemstest::ItemsEnvironment env;
  auto factory = QVItemFactory::getInstance();
  size_t live = factory->liveCount();
  auto a = factory->itemWithInfoClass<Record>(json(R"({"id": "", "count": 1})"));
  auto b = factory->itemWithInfoClass<Record>(json(R"({"id": "", "count": 2})"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->count, 1);
  EXPECT_EQ(b->count, 2);
  EXPECT_NE(factory->itemWithIdClass<Record>(fnd::Value("")), a);
  // Both items are still held at this point, so an unchanged count means they were never
  // registered, not that they were registered and released.
  EXPECT_EQ(factory->liveCount(), live);
}

}  // namespace
