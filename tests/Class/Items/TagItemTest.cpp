// Tag items and the special tags the service announces with every reply.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Checks how a tag item is filled from a JSON dictionary, written back to one and merged with
// another, and how the factory shares the tags it treats as special. Items come from
// QVRawItem::createWithDict, either with inline JSON through parseTag or with a recorded reply,
// and are then read through their getters. Each test first sets up its own ItemsEnvironment. The
// factory is reached through getInstance, so its special tags are shared state, and the factory
// test clears them with reset.
std::shared_ptr<QVTagItem> parseTag(const std::string& text) {
  return QVRawItem::createWithDict<QVTagItem>(json(text));
}

TEST(TagItem, TagInfoReplyFillsEveryField) {
  itemstest::ItemsEnvironment env(2);
  auto tag = QVRawItem::createWithDict<QVTagItem>(itemstest::fixtureResponse("tag_info.json")["tag"]);
  EXPECT_EQ(tag->qvId(), "t1");
  EXPECT_EQ(tag->tag(), "音乐");
  EXPECT_EQ(tag->imageUrl(), "http://img.example.com/tag/t1.jpg");
  EXPECT_EQ(tag->imageUrlIcon(), "http://img.example.com/tag/t1i/90x90.jpg?q=80%");
  EXPECT_EQ(tag->imageUrlCover(), "http://img.example.com/tag/t1c/640x640.jpg?q=80%");
  EXPECT_FALSE(tag->imageUrlRecommend());
  EXPECT_EQ(tag->count(), 120);
  ASSERT_TRUE(tag->postItem());
  EXPECT_EQ(tag->postItem()->qvId(), "p52000080");
  EXPECT_TRUE(tag->hot());
  ASSERT_TRUE(tag->gotoPageItem());
  EXPECT_EQ(tag->gotoPageItem()->gotoPageType(), 4u);
  EXPECT_EQ(tag->gotoPageItem()->param(), "音乐");
  EXPECT_EQ(tag->tagDescription(), "一起听音乐");
  EXPECT_EQ(tag->unreadCount(), 4);
  ASSERT_TRUE(tag->coverV51ImageItem());
  // In this environment, built with 2, a side of 100 asks for a 200x200 picture. The icon stays at
  // 90 both here and in the default environment of the dictionary test below.
  EXPECT_EQ(tag->coverV51ImageItem()->imageUrlWithSide(100), "http://img.example.com/tag/t1v/200x200.jpg?q=80%");
  EXPECT_FALSE(tag->subscribed());
  EXPECT_FALSE(tag->top());
}

TEST(TagItem, ImageKeysAndPostEdges) {
  itemstest::ItemsEnvironment env;
  // Either key can supply the picture. When both are present "url" wins, so "v" is read and "u" is
  // ignored.
  EXPECT_EQ(parseTag(R"({"tag": "x", "image": "u"})")->imageUrl(), "u");
  EXPECT_EQ(parseTag(R"({"tag": "x", "image": "u", "url": "v"})")->imageUrl(), "v");
  // A post item is made only from a dictionary with content: an empty dictionary and a bare string
  // both leave it null, so callers must test it before use.
  EXPECT_FALSE(parseTag(R"({"post": {}})")->postItem());
  EXPECT_FALSE(parseTag(R"({"post": "p1"})")->postItem());
  EXPECT_TRUE(parseTag(R"({"post": {"id": "p1"}})")->postItem());
}

TEST(TagItem, RawDictionaryWritesFlagsAsText) {
  itemstest::ItemsEnvironment env;
  auto tag = parseTag(R"({"id": "t", "tag": "x", "url": "u", "description": "d", "unreadCount": 2,
                       "icon": {"urlPattern": "http://h/{w}"}})");
  tag->setSubscribed(true);
  fnd::Dictionary raw = tag->rawDictionary();
  // A count that was not given is left out instead of being written as 0, while the three flags
  // are written even when false.
  EXPECT_FALSE(raw.contains("count"));
  EXPECT_EQ(raw.get("hot"), fnd::Value("false"));
  EXPECT_EQ(raw.get("top"), fnd::Value("false"));
  EXPECT_EQ(raw.get("subscribed"), fnd::Value("true"));
  EXPECT_EQ(raw.get("unreadCount"), fnd::Value("2"));
  // The {w} in the pattern is replaced by 90, so the dictionary holds a finished address as text
  // and no longer the pattern.
  EXPECT_EQ(raw.get("icon"), fnd::Value("http://h/90"));
  tag->setCount(7);
  tag->setSubscribeCount(9);
  raw = tag->rawDictionary();
  EXPECT_EQ(raw.get("count"), fnd::Value("7"));
  EXPECT_EQ(raw.get("subscribeCount"), fnd::Value("9"));

  // Reading the text forms back must restore the types: "7" becomes the number 7, and "false" must
  // turn into false although it is a non-empty string.
  auto back = QVRawItem::createWithDict<QVTagItem>(fnd::Value(raw));
  EXPECT_EQ(back->tag(), "x");
  EXPECT_EQ(back->imageUrl(), "u");
  EXPECT_EQ(back->count(), 7);
  EXPECT_EQ(back->tagDescription(), "d");
  EXPECT_EQ(back->unreadCount(), 2);
  EXPECT_FALSE(back->hot());
  EXPECT_FALSE(back->imageUrlIcon());  // the icon comes back only as an image dictionary
}

TEST(TagItem, MergeNeverClearsTopOrSubscribed) {
  itemstest::ItemsEnvironment env;
  auto live = parseTag(R"({"id": "1", "tag": "x", "count": 5, "hot": true, "description": "d", "unreadCount": 3})");
  live->setTop(true);
  live->setOnlineCount(8);
  auto other = parseTag(R"({"tag": "x", "count": 0, "hot": false})");
  other->setSubscribed(true);
  // The other item has no id, no unread count and a count of 0, and none of these replace the live
  // values. Its false for hot does overwrite. Top stays true against the other's false, while the
  // other's subscribed flag is taken over.
  live->copyValuesFromItem(*other);
  EXPECT_EQ(live->qvId(), "1");
  EXPECT_EQ(live->count(), 5);
  EXPECT_FALSE(live->hot());
  EXPECT_TRUE(live->top());
  EXPECT_TRUE(live->subscribed());
  EXPECT_EQ(live->tagDescription(), "");  // no description becomes the empty text
  EXPECT_EQ(live->unreadCount(), 3);
  EXPECT_EQ(live->onlineCount(), 8);
}

TEST(TagItemFactory, SpecialTagsAreKeptAndRefreshed) {
  itemstest::ItemsEnvironment env;
  auto factory = QVTagItemFactory::getInstance();
  factory->addSpecialTagItems(itemstest::fixtureResponse("timeline.json")["stags"]["list"]);
  factory->addSpecialTagItems(json(R"([{"tag": "x", "count": 1}, "junk", {"count": 3}, {"tag": "x", "count": 2}])"));
  // The two entries are "x" and the tag from the recorded reply. The bare string and the entry
  // without a tag name are skipped, and the second "x" updates the first instead of adding
  // another.
  EXPECT_EQ(factory->specialTagsDict().size(), 2u);
  auto x = factory->tagItemWithInfo(json(R"({"tag": "x", "description": "new"})"));
  // A special tag is answered with the one kept item, so pointers can be compared. Info without a
  // count leaves the count at 2.
  EXPECT_EQ(factory->tagItemWithInfo(json(R"({"tag": "x"})")), x);
  EXPECT_EQ(factory->tagItemWithTag(std::string("x")), x);
  EXPECT_EQ(x->count(), 2);
  EXPECT_TRUE(QVTagItemFactory::isSpecialTag(std::string("x")));
  EXPECT_TRUE(QVTagItemFactory::isSpecialTag(std::string("我要上热门")));
  EXPECT_FALSE(QVTagItemFactory::isSpecialTag(std::string("")));
  EXPECT_FALSE(QVTagItemFactory::isSpecialTag(std::nullopt));
  EXPECT_TRUE(QVTagItemFactory::isSpecialTagItem(x.get()));

  auto ordinary = factory->tagItemWithInfo(json(R"({"tag": "y"})"));
  // An ordinary tag is not kept, so the same info gives a new item on each call.
  EXPECT_NE(factory->tagItemWithInfo(json(R"({"tag": "y"})")), ordinary);
  EXPECT_EQ(factory->tagItemWithInfo(json(R"(["x"])")), nullptr);

  factory->reset();
  auto after = factory->tagItemWithTag(std::string("x"));
  // The variable x still holds the old item, so the new one cannot have the same address by
  // chance. After the reset only the name is filled in, and the count starts again at 0.
  EXPECT_NE(after, x);
  EXPECT_EQ(after->tag(), "x");
  EXPECT_EQ(after->count(), 0);
  EXPECT_FALSE(QVTagItemFactory::isSpecialTag(std::string("x")));
}

}  // namespace
