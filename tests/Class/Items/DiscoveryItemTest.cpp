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
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Items/QVDiscoverySubchannelItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

TEST(GotoPageItem, TypeAndParameter) {
  itemstest::ItemsEnvironment env;
  auto item = QVGotoPageItem::itemWithInfo(json(R"({"gotoPageName": "11", "param": "123"})"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->gotoPageType(), 11u);
  EXPECT_EQ(item->param(), "123");
  fnd::Dictionary payload = item->formatDictionary();
  EXPECT_EQ(payload.get("apptitle"), fnd::Value(11));
  EXPECT_EQ(payload.get("appmsg"), fnd::Value("123"));
  auto bare = QVGotoPageItem::itemWithInfo(json(R"({"gotoPageName": 2})"));
  EXPECT_EQ(bare->formatDictionary().keys(), std::vector<std::string>{"apptitle"});
  EXPECT_EQ(QVGotoPageItem::itemWithInfo(json(R"("11")")), nullptr);
}

TEST(BannerAndCard, FieldsAndTrackingPing) {
  itemstest::ItemsEnvironment env(2);
  itemstest::setSignedInUser("u7");
  fnd::Value banners = itemstest::fixtureResponse("discovery.json")["discovery"]["list"][0]["banners"];
  auto banner = QVRawItem::createWithDict<QVBannerItem>(banners[0]);
  EXPECT_EQ(banner->imageUrl(), "http://img.example.com/banner/b1/640x640.jpg?q=80%");
  ASSERT_TRUE(banner->gotoPageItem());
  EXPECT_EQ(banner->gotoPageItem()->gotoPageType(), 11u);
  ASSERT_TRUE(banner->thirdStatsItem());
  EXPECT_EQ(banner->thirdStatsItem()->thirdStatusUrl(),
            "http://track.example.com/i?u=u7&d=00000000-0000-4000-8000-000000000001");
  EXPECT_FALSE(QVRawItem::createWithDict<QVBannerItem>(json(R"({"id": "b"})"))->imageUrl());

  fnd::Value cards = itemstest::fixtureResponse("feed_cards.json")["cards"]["list"];
  auto card = QVRawItem::createWithDict<QVFeedCardItem>(cards[0]);
  EXPECT_EQ(card->index(), 3);
  EXPECT_EQ(card->imageUrl(), "http://img.example.com/card/1.jpg");  // used as it comes
  EXPECT_EQ(card->buttonText(), "去看看");
  EXPECT_EQ(card->detail(), "新频道上线");
  ASSERT_TRUE(card->gotoPageItem());
  EXPECT_EQ(card->gotoPageItem()->param(), "吉他");
  ASSERT_TRUE(card->thirdStatsItem());
  EXPECT_EQ(card->thirdStatsItem()->thirdStatusUrl(), "http://track.example.com/c?u=u7");

  auto sub = QVRawItem::createWithDict<QVDiscoverySubchannelItem>(json(R"({"id": "s", "name": "民谣"})"));
  EXPECT_EQ(sub->name(), "民谣");
}

TEST(DiscoveryItem, KindsByExactTypeWord) {
  itemstest::ItemsEnvironment env(2);
  fnd::Value list = itemstest::fixtureResponse("discovery.json")["discovery"]["list"];
  std::vector<std::shared_ptr<QVDiscoveryItem>> entries;
  for (size_t i = 0; i < list.count(); ++i) entries.push_back(QVDiscoveryItem::itemWithDict(list[i]));
  ASSERT_EQ(entries.size(), 10u);
  const uint64_t types[] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (size_t i = 0; i < 8; ++i) {
    ASSERT_TRUE(entries[i]) << i;
    EXPECT_EQ(entries[i]->type(), types[i]);
  }
  EXPECT_EQ(entries[8], nullptr);  // "Unknown" has no kind
  EXPECT_EQ(entries[9], nullptr);  // "post" in lower case

  auto banner = std::dynamic_pointer_cast<QVDiscoveryBannerItem>(entries[0]);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->baseItems().size(), 1u);

  auto post = std::dynamic_pointer_cast<QVDiscoveryPostItem>(entries[1]);
  ASSERT_TRUE(post && post->postItem());
  EXPECT_EQ(post->title(), "今日推荐");
  EXPECT_EQ(post->imageUrl(), post->postItem()->imageUrlM());
  EXPECT_EQ(post->summary(), post->postItem()->title());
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
  EXPECT_EQ(activity->imageUrl(), "http://img.example.com/act/act/260x260.jpg?q=80%");
  ASSERT_TRUE(activity->gotoPageItem());
  EXPECT_EQ(activity->gotoPageItem()->gotoPageType(), 16u);

  auto users = std::dynamic_pointer_cast<QVDiscoveryUsersItem>(entries[6]);
  ASSERT_TRUE(users && users->personItems());
  EXPECT_EQ(users->baseItems().size(), 2u);

  auto content = std::dynamic_pointer_cast<QVDiscoveryContentUserItem>(entries[7]);
  ASSERT_TRUE(content && content->personItem());
  EXPECT_EQ(content->imageUrl(), content->personItem()->avatarUrlL());
  EXPECT_EQ(content->type(), 8u);

  EXPECT_EQ(QVDiscoveryItem::itemWithDict(json(R"({"title": "no type"})")), nullptr);
  EXPECT_EQ(QVDiscoveryItem::itemWithDict(json(R"([1])")), nullptr);
  auto blankTitle = QVDiscoveryItem::itemWithDict(json(R"({"type": "Post", "title": "   "})"));
  EXPECT_FALSE(blankTitle->title());
}

}  // namespace
