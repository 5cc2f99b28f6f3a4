// Go-to targets, banners, feed cards and the discovery kinds.
#include <gtest/gtest.h>

#include "Class/Controllers/Discovery/QVDiscoveryActivityItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryAlbumItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryBannerItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryContentUserItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryPostItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryTagItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryUserItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryUsersItem.h"
#include "Class/Controllers/Discovery/QVPOIItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Items/QVDiscoverySubchannelItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Builds go-to targets, banners, feed cards, discovery entries and places from JSON and checks
// what their getters return. Each test creates an ItemsEnvironment first and keeps it to the end,
// then feeds JSON text or fixture replies to the item builders. QVDiscoveryItem::itemWithDict
// picks a class by the entry's type word and returns null when no kind fits, so the tests cast the
// result to see which class came out. Posts and the person of a "User" entry are shared by id, so
// an item still held by a test can change what a later entry with the same id shows.
TEST(GotoPageItem, TypeAndParameter) {
  itemstest::ItemsEnvironment env;
  auto item = QVGotoPageItem::itemWithInfo(json(R"({"gotoPageName": "11", "param": "123"})"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->gotoPageType(), 11u);
  EXPECT_EQ(item->param(), "123");
  // The payload goes by other names than the reply: gotoPageName comes back under "apptitle" as
  // the number 11, although it arrived as text, and param comes back under "appmsg".
  fnd::Dictionary payload = item->formatDictionary();
  EXPECT_EQ(payload.get("apptitle"), fnd::Value(11));
  EXPECT_EQ(payload.get("appmsg"), fnd::Value("123"));
  // Here the page is a number rather than text. With no param, "appmsg" is left out of the payload
  // altogether instead of being stored as null, which is why the whole key list is compared.
  auto bare = QVGotoPageItem::itemWithInfo(json(R"({"gotoPageName": 2})"));
  EXPECT_EQ(bare->formatDictionary().keys(), std::vector<std::string>{"apptitle"});
  // The same "11" is a valid page name inside a dictionary, but a bare string is not a dictionary
  // and gives no item.
  EXPECT_EQ(QVGotoPageItem::itemWithInfo(json(R"("11")")), nullptr);
}

TEST(BannerAndCard, FieldsAndTrackingPing) {
  itemstest::ItemsEnvironment env(2);
  // Both tracking addresses below contain u=u7, taken from this user, so the sign-in has to come
  // before the items are built and read.
  itemstest::setSignedInUser("u7");
  fnd::Value banners = itemstest::fixtureResponse("discovery.json")["discovery"]["list"][0]["banners"];
  auto banner = QVRawItem::createWithDict<QVBannerItem>(banners[0]);
  EXPECT_EQ(banner->imageUrl(), "http://img.example.com/banner/b1/640x640.jpg?q=80%");
  // ASSERT stops the test here if the nested item is missing; the next line would otherwise
  // dereference null.
  ASSERT_TRUE(banner->gotoPageItem());
  EXPECT_EQ(banner->gotoPageItem()->gotoPageType(), 11u);
  ASSERT_TRUE(banner->thirdStatsItem());
  EXPECT_EQ(banner->thirdStatsItem()->thirdStatusUrl(),
            "http://track.example.com/i?u=u7&d=00000000-0000-4000-8000-000000000001");
  // A banner without a picture returns an empty optional, not an address with unfilled parts.
  EXPECT_FALSE(QVRawItem::createWithDict<QVBannerItem>(json(R"({"id": "b"})"))->imageUrl());

  fnd::Value cards = itemstest::fixtureResponse("feed_cards.json")["cards"]["list"];
  auto card = QVRawItem::createWithDict<QVFeedCardItem>(cards[0]);
  EXPECT_EQ(card->index(), 3);
  EXPECT_EQ(card->imageUrl(), "http://img.example.com/card/1.jpg");  // used as it comes
  EXPECT_EQ(card->buttonText(), "去看看");
  EXPECT_EQ(card->detail(), "新频道上线");
  ASSERT_TRUE(card->gotoPageItem());
  // The parameter is free text. Here it is a word, while the first test passes digits, and both
  // come back unchanged.
  EXPECT_EQ(card->gotoPageItem()->param(), "吉他");
  ASSERT_TRUE(card->thirdStatsItem());
  EXPECT_EQ(card->thirdStatsItem()->thirdStatusUrl(), "http://track.example.com/c?u=u7");

  auto sub = QVRawItem::createWithDict<QVDiscoverySubchannelItem>(json(R"({"id": "s", "name": "民谣"})"));
  EXPECT_EQ(sub->name(), "民谣");
}

// Checks the class as well as the type number of each entry, then the picture and text that each
// kind takes from the item it wraps.
TEST(DiscoveryItem, KindsByExactTypeWord) {
  itemstest::ItemsEnvironment env(2);
  fnd::Value list = itemstest::fixtureResponse("discovery.json")["discovery"]["list"];
  std::vector<std::shared_ptr<QVDiscoveryItem>> entries;
  // Null results are pushed too, so entries[i] stays in step with list[i] and the size check
  // counts the two entries that have no kind.
  for (size_t i = 0; i < list.count(); ++i) entries.push_back(QVDiscoveryItem::itemWithDict(list[i]));
  ASSERT_EQ(entries.size(), 10u);
  // The first eight fixture entries are in the order of their type numbers, so entries[0] is type
  // 1 and entries[7] is type 8.
  const uint64_t types[] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (size_t i = 0; i < 8; ++i) {
    ASSERT_TRUE(entries[i]) << i;
    EXPECT_EQ(entries[i]->type(), types[i]);
  }
  EXPECT_EQ(entries[8], nullptr);  // "Unknown" has no kind
  EXPECT_EQ(entries[9], nullptr);  // "post" in lower case

  // dynamic_pointer_cast gives null for any other class, so the ASSERT after each cast proves the
  // concrete kind.
  auto banner = std::dynamic_pointer_cast<QVDiscoveryBannerItem>(entries[0]);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->baseItems().size(), 1u);

  auto post = std::dynamic_pointer_cast<QVDiscoveryPostItem>(entries[1]);
  ASSERT_TRUE(post && post->postItem());
  EXPECT_EQ(post->title(), "今日推荐");
  // Without a picture of its own an entry borrows one from its wrapped item, and the size depends
  // on the kind: M for posts and albums, the cover for tags, the D avatar for "User" and the L
  // avatar for "ContentUser".
  EXPECT_EQ(post->imageUrl(), post->postItem()->imageUrlM());
  EXPECT_EQ(post->summary(), post->postItem()->title());
  // This compares pointers: baseItem() returns the wrapped post itself, not a copy.
  EXPECT_EQ(post->baseItem(), post->postItem());
  EXPECT_EQ(post->typeString(), "Post");

  auto album = std::dynamic_pointer_cast<QVDiscoveryAlbumItem>(entries[2]);
  ASSERT_TRUE(album && album->albumItem());
  EXPECT_EQ(album->summary(), "旅行");
  EXPECT_EQ(album->imageUrl(), album->albumItem()->imageUrlM());

  auto tag = std::dynamic_pointer_cast<QVDiscoveryTagItem>(entries[3]);
  ASSERT_TRUE(tag && tag->tagItem());
  EXPECT_EQ(tag->summary(), "吉他");
  EXPECT_EQ(tag->imageUrl(), tag->tagItem()->imageUrlCover());

  auto user = std::dynamic_pointer_cast<QVDiscoveryUserItem>(entries[4]);
  ASSERT_TRUE(user && user->personItem());
  EXPECT_EQ(user->imageUrl(), user->personItem()->avatarUrlD());
  EXPECT_EQ(user->summary(), "老王");

  auto activity = std::dynamic_pointer_cast<QVDiscoveryActivityItem>(entries[5]);
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->title(), "活 动");
  // An entry's own picture is asked for at 260x260, whereas the banner picture above is 640x640.
  EXPECT_EQ(activity->imageUrl(), "http://img.example.com/act/act/260x260.jpg?q=80%");
  ASSERT_TRUE(activity->gotoPageItem());
  EXPECT_EQ(activity->gotoPageItem()->gotoPageType(), 16u);

  auto users = std::dynamic_pointer_cast<QVDiscoveryUsersItem>(entries[6]);
  ASSERT_TRUE(users && users->personItems());
  EXPECT_EQ(users->baseItems().size(), 2u);

  auto content = std::dynamic_pointer_cast<QVDiscoveryContentUserItem>(entries[7]);
  ASSERT_TRUE(content && content->personItem());
  // "User" and "ContentUser" both wrap one person. They differ in class, in type number (5 and 8)
  // and in the avatar they show.
  EXPECT_EQ(content->imageUrl(), content->personItem()->avatarUrlL());
  EXPECT_EQ(content->type(), 8u);

  // A dictionary without a type and a value that is not a dictionary both give null, so callers
  // have to check the result before using it.
  EXPECT_EQ(QVDiscoveryItem::itemWithDict(json(R"({"title": "no type"})")), nullptr);
  EXPECT_EQ(QVDiscoveryItem::itemWithDict(json(R"([1])")), nullptr);
  // The type word alone is enough to build a post entry, even with no post inside. Its title of
  // three spaces counts as no title.
  auto blankTitle = QVDiscoveryItem::itemWithDict(json(R"({"type": "Post", "title": "   "})"));
  EXPECT_FALSE(blankTitle->title());
}

TEST(DiscoveryItem, TextsFallBackToTheWrappedItems) {
  itemstest::ItemsEnvironment env(2);
  // std::nullopt means the getter must return nothing. That is different from an empty string,
  // which the "dp5" row expects as its summary.
  struct Row {
    const char* entry;
    std::optional<std::string> title, summary;
  };
  // A post's summary is the entry's own text, then the post's title, caption and author name. An
  // empty title still counts as present, so "dp5" gives "" and not its caption. The second "dp1"
  // row has no title in its JSON but expects "标题": it finds the post of the first row, which is
  // still alive. An "Activity" with an empty title falls back to "活 动".
  const Row rows[] = {
      // A post entry's title names a channel: no blank one, no white space inside.
      {R"({"type":"Post","title":" \n ","post":{"id":"dp1","title":"标题","caption":"说明"}})", std::nullopt, "标题"},
      {R"({"type":"Post","title":" 晴\t天 \n","post":{"id":"dp1"}})", "晴天", "标题"},
      {R"({"type":"Post","summary":"自己的","post":{"id":"dp2","caption":"说明"}})", std::nullopt, "自己的"},
      {R"({"type":"Post","post":{"id":"dp3","caption":"说明"}})", std::nullopt, "说明"},
      {R"({"type":"Post","post":{"id":"dp4","author":{"id":"du4","name":"作者"}}})", std::nullopt, "作者"},
      {R"({"type":"Post","post":{"id":"dp5","title":"","caption":"说明"}})", std::nullopt, ""},
      {R"({"type":"Album","title":"专辑","album":{"id":"da1","title":"旅行"}})", "专辑", "旅行"},
      {R"({"type":"Tag","tag":{"tag":"吉他"}})", std::nullopt, "吉他"},
      {R"({"type":"User","user":{"id":"du5","name":"老王"}})", std::nullopt, "老王"},
      {R"({"type":"ContentUser","user":{"id":"du6","name":"小李"}})", std::nullopt, "小李"},
      {R"({"type":"Activity","title":""})", "活 动", std::nullopt},
      {R"({"type":"Activity","title":"夏天"})", "夏天", std::nullopt},
      {R"({"type":"Users","title":"人们","users":[{"id":"du7"}]})", "人们", std::nullopt},
      {R"({"type":"Banner","summary":"横幅","banners":[{"id":"b1"}]})", std::nullopt, "横幅"},
  };
  std::vector<std::shared_ptr<QVDiscoveryItem>> kept;  // the posts live while their entries do
  for (const Row& row : rows) {
    // Adds the entry's JSON to any failure message, since all rows share the same checks.
    SCOPED_TRACE(row.entry);
    auto entry = QVDiscoveryItem::itemWithDict(json(row.entry));
    // The entry is stored before it is checked, and it keeps its post alive for the later rows.
    // Without this the second "dp1" row could lose the title it expects.
    kept.push_back(entry);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title(), row.title);
    EXPECT_EQ(entry->summary(), row.summary);
  }
}

// Sharing matters because an update made through one entry shows in all holders of the same
// object. The test tells shared objects from separate ones by comparing pointers, and keeps the
// earlier holder alive while it does so.
TEST(DiscoveryItem, WrappedItemsAreSharedOrSeparateAsTheirKindSays) {
  itemstest::ItemsEnvironment env(2);
  // No entry for a type outside the list, a missing one or "Unknown".
  for (const char* entry : {R"({"type":"Unknown"})", R"({"type":"Video"})", R"({"type":null})", R"({})"})
    EXPECT_EQ(QVDiscoveryItem::itemWithDict(json(entry)), nullptr) << entry;

  // Two entries of one post and the post of a feed share one object.
  auto a = std::dynamic_pointer_cast<QVDiscoveryPostItem>(
      QVDiscoveryItem::itemWithDict(json(R"({"type":"Post","post":{"id":"sp1","caption":"一"}})")));
  // This entry has the same post id but another caption, and it is built while a still holds the
  // post.
  auto b = std::dynamic_pointer_cast<QVDiscoveryPostItem>(
      QVDiscoveryItem::itemWithDict(json(R"({"type":"Post","post":{"id":"sp1","caption":"二"}})")));
  ASSERT_TRUE(a && b && a->postItem());
  EXPECT_EQ(a->postItem(), b->postItem());
  // Looking the id up in the factory finds the very object that both entries hold.
  EXPECT_EQ(a->postItem(), QVPostItemFactory::getInstance()->postItemWithPostId(std::string("sp1")));
  EXPECT_EQ(a->summary(), "二") << "the later entry's update shows through the shared post";

  // The people of a "Users" entry are objects of their own.
  auto live = QVPersonItemFactory::getInstance()->personItemWithInfo(json(R"({"id":"su1","name":"活的"})"));
  // The id "su1" is that of the person held in live, but the name differs, so a shared object
  // would show up as a changed name.
  auto users = std::dynamic_pointer_cast<QVDiscoveryUsersItem>(
      QVDiscoveryItem::itemWithDict(json(R"({"type":"Users","users":[{"id":"su1","name":"另一个"}]})")));
  ASSERT_TRUE(users && users->personItems() && users->personItems()->size() == 1);
  // The pointers differ, and the name check on live shows that building the list did not write
  // into the shared person.
  EXPECT_NE(users->personItems()->front(), live);
  EXPECT_EQ(live->name(), "活的");
  auto user = std::dynamic_pointer_cast<QVDiscoveryUserItem>(
      QVDiscoveryItem::itemWithDict(json(R"({"type":"User","user":{"id":"su1"}})")));
  // Unlike "Users", a "User" entry goes to the shared person with that id.
  EXPECT_EQ(user->personItem(), live);

  // An album entry without "album" wraps an empty album; a post entry without "post" wraps nothing.
  auto album =
      std::dynamic_pointer_cast<QVDiscoveryAlbumItem>(QVDiscoveryItem::itemWithDict(json(R"({"type":"Album"})")));
  ASSERT_TRUE(album && album->albumItem());
  // The album object exists but has no title, so code that reads albumItem() gets an empty album
  // here and not null.
  EXPECT_FALSE(album->albumItem()->title());
  auto bare = std::dynamic_pointer_cast<QVDiscoveryPostItem>(QVDiscoveryItem::itemWithDict(json(R"({"type":"Post"})")));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->postItem());
  // With no text of its own and no post to fall back on, the summary is missing rather than empty.
  EXPECT_FALSE(bare->summary());

  // The entry's own picture wins over the wrapped item's.
  auto own = QVDiscoveryItem::itemWithDict(json(
      R"({"type":"Tag","image":{"urlPattern":"http://img.example/t/{key}/{w}x{h}.jpg","key":"own"},"tag":{"tag":"t"}})"));
  ASSERT_TRUE(own);
  // {key} becomes "own" and {w}x{h} becomes 260x260. The entry also carries a tag, so there was
  // another item it could have taken a picture from.
  EXPECT_EQ(own->imageUrl(), "http://img.example/t/own/260x260.jpg");
}

// Places are read through a post first, then built directly to check copying and the dictionary
// they write.
TEST(Place, ReadsNumbersOrTextAndCopiesAllButItsId) {
  itemstest::ItemsEnvironment env(2);
  struct Row {
    const char* poi;
    std::optional<std::string> name, address;
    // The three numbers have no missing state: a field that is absent, null or unreadable gives 0,
    // while name and address give an empty optional.
    double latitude, longitude, distance;
  };
  // Text is read by its leading number, so "-121.25 东" gives -121.25 and the rest is ignored. The
  // last two rows pass a string and a list instead of a dictionary and still expect a place, with
  // each field at its default.
  const Row rows[] = {
      {R"({"id":"pl1","name":"西湖","address":"杭州","latitude":30.25,"longitude":120.15,"distance":42})", "西湖",
       "杭州", 30.25, 120.15, 42},
      {R"({"name":"桥","latitude":"31.5","longitude":"-121.25 东","distance":"1200.5"})", "桥", std::nullopt, 31.5,
       -121.25, 1200.5},
      {R"({"name":null,"latitude":null})", std::nullopt, std::nullopt, 0, 0, 0},
      {R"("西湖")", std::nullopt, std::nullopt, 0, 0, 0},
      {R"([1,2])", std::nullopt, std::nullopt, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.poi);
    // row.poi is pasted in as raw JSON, so the row "西湖" gives {"id":"pp","poi":"西湖"}, with poi as
    // a string and not a dictionary.
    auto post = QVRawItem::createWithDict<QVPostItem>(json(std::string(R"({"id":"pp","poi":)") + row.poi + "}"));
    ASSERT_TRUE(post->poiItem());
    // The reference points into an object owned by post, which lives until the end of this pass.
    const auto& place = *post->poiItem();
    EXPECT_EQ(place.name(), row.name);
    EXPECT_EQ(place.address(), row.address);
    EXPECT_DOUBLE_EQ(place.latitude(), row.latitude);
    EXPECT_DOUBLE_EQ(place.longitude(), row.longitude);
    EXPECT_DOUBLE_EQ(place.distance(), row.distance);
  }

  // The two places differ in id and name, which shows what the copy takes over and what it leaves.
  auto here = QVRawItem::createWithDict<QVPOIItem>(json(R"({"id":"keep","name":"旧"})"));
  auto there = QVRawItem::createWithDict<QVPOIItem>(
      json(R"({"id":"other","name":"新","address":"路","latitude":1.5,"longitude":2.5,"distance":7})"));
  here->copyValuesFromItem(*there);
  // Copying replaces the values but not the identity: the target keeps its own id.
  EXPECT_EQ(here->qvId(), "keep");
  EXPECT_EQ(here->name(), "新");
  EXPECT_EQ(here->address(), "路");
  EXPECT_DOUBLE_EQ(here->latitude(), 1.5);
  EXPECT_DOUBLE_EQ(here->longitude(), 2.5);
  EXPECT_DOUBLE_EQ(here->distance(), 7);
  // The dictionary is written from the current values, so it pairs the kept id with the copied
  // coordinates.
  const fnd::Dictionary raw = here->rawDictionary();
  EXPECT_EQ(raw.get("id").string(), "keep");
  EXPECT_DOUBLE_EQ(raw.get("latitude").doubleValue(), 1.5);
  // Read back, the dictionary gives the same place.
  auto again = QVRawItem::createWithDict<QVPOIItem>(fnd::Value(raw));
  EXPECT_EQ(again->rawDictionary().get("address").string(), "路");
  EXPECT_DOUBLE_EQ(again->distance(), 7);

  // A queued post's place: a name and coordinates, no address and no id.
  auto queued = std::make_shared<QVPOIItem>();
  queued->setName(std::string("家"));
  queued->setLatitude(30);
  queued->setLongitude(120);
  const fnd::Dictionary q = queued->rawDictionary();
  // Fields that were not set are left out of the dictionary, so find returns nothing for them;
  // they are not written as null or empty text.
  EXPECT_FALSE(q.find("address"));
  EXPECT_FALSE(q.find("id"));
  EXPECT_EQ(q.get("name").string(), "家");
}

}  // namespace
