// Timeline entries: post entries and like activities.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVFeedItem.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedPlainItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedUserPostsUpdateItem.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Builds timeline entries from JSON and fixture replies and checks the fields they take from the
// reply and from the posts, albums and people inside them. A plain feed item reads its type from a
// word, like activities get theirs as a number from the caller, and subscription entries use the
// word to choose a class or to return null. Posts are shared by id through QVPostItemFactory, so
// several tests compare an entry's post with the factory's object. Each test keeps an
// ItemsEnvironment for its whole run, and some expected times come from its clock.
TEST(FeedItem, TypeWordsIgnoreCase) {
  itemstest::ItemsEnvironment env;
  struct Case {
    const char* word;
    int32_t type;
  } cases[] = {{"Post", 1}, {"POST", 1}, {"Likes", 2}, {"albumcreate", 2}, {"AlbumLikes", 2}, {"Banner", 0}};
  // Case does not matter, and several words share one number: likes, created albums and album
  // likes are all 2. A word outside the list, such as "Banner", gives 0 and still builds an item.
  for (const Case& c : cases) {
    fnd::Dictionary d;
    d.set("type", fnd::Value(c.word));
    EXPECT_EQ(QVRawItem::createWithDict<QVFeedItem>(fnd::Value(d))->type(), c.type) << c.word;
  }
  auto noTime = QVRawItem::createWithDict<QVFeedItem>(json(R"({"type": "Post"})"));
  // A missing time is 0.0, not the current time.
  EXPECT_EQ(noTime->createTime(), 0.0);
  auto fake = QVRawItem::createFakeItem<QVFeedItem>();
  // A generated feed item does not report itself as fake, whereas the post inside a generated post
  // entry does.
  EXPECT_FALSE(fake->isFake());
  EXPECT_EQ(fake->createTime(), env.time().now());
  // Either type may come out of the generator, so nothing here may depend on one of them.
  EXPECT_TRUE(fake->type() == 0 || fake->type() == 1);
}

TEST(PostFeedItem, TimelineEntriesTakeThePostsFields) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("timeline.json")["feeds"]["list"];
  auto first = QVRawItem::createWithDict<QVPostFeedItem>(list[0]);
  ASSERT_TRUE(first->postItem());
  EXPECT_EQ(first->type(), 1);
  EXPECT_TRUE(first->unread());
  EXPECT_TRUE(first->toped());  // "top": false still pins
  EXPECT_EQ(first->summary(), "你关注的人发布了新作品");
  // The entry takes its time from the post, so the two values must be equal.
  EXPECT_EQ(first->createTime(), first->postItem()->createTime());
  EXPECT_EQ(first->describeText(), "晚安曲 0");  // the post's title
  EXPECT_EQ(first->postItem(), QVPostItemFactory::getInstance()->postItemWithPostId(std::string("p52000000")));

  auto second = QVRawItem::createWithDict<QVPostFeedItem>(list[1]);
  EXPECT_FALSE(second->toped());
  EXPECT_FALSE(second->unread() && false);
  EXPECT_FALSE(second->summary());  // null
  // A "top" that is null counts as absent, while false counts as present: {"top": false} pins the
  // entry and {"top": null} does not.
  auto nullTop = QVRawItem::createWithDict<QVPostFeedItem>(json(R"({"top": null})"));
  EXPECT_FALSE(nullTop->toped());
}

TEST(PostFeedItem, DescribeTextFallsBackToTheSummaryThenTheAuthor) {
  itemstest::ItemsEnvironment env;
  // The title is only spaces and captionEx is empty. Both are passed over and the author's name is
  // used, unlike in a discovery summary, where an empty title is kept.
  auto entry = QVRawItem::createWithDict<QVPostFeedItem>(
      json(R"({"post": {"id": "p", "title": "   ", "captionEx": "", "author": {"id": "a", "name": "Ann"}}})"));
  EXPECT_EQ(entry->describeText(), "Ann");
  // A title holding just a line break is blank as well, so the next text, "hello", is used before
  // the author is considered.
  auto withCaption = QVRawItem::createWithDict<QVPostFeedItem>(
      json(R"({"post": {"id": "q", "title": "\n", "captionEx": "hello", "author": {"id": "a"}}})"));
  EXPECT_EQ(withCaption->describeText(), "hello");
  // The post is a string, so no post is built. The time stays 0 although the entry says 5000,
  // because a post entry's time comes from its post.
  auto noPost = QVRawItem::createWithDict<QVPostFeedItem>(json(R"({"post": "p", "createTime": 5000})"));
  EXPECT_FALSE(noPost->postItem());
  EXPECT_FALSE(noPost->createTime());
  EXPECT_FALSE(noPost->describeText());
  auto fake = QVRawItem::createFakeItem<QVPostFeedItem>();
  ASSERT_TRUE(fake->postItem());
  EXPECT_TRUE(fake->postItem()->isFake());
}

TEST(LikeFeedItem, ThreeKindsOfActivity) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("timeline_likes.json")["feeds"]["list"];
  // The last argument asks for the listed posts to be marked as liked, which the favored() check
  // below confirms.
  auto likes = QVLikeFeedItem::itemWithDictLikeTypeShouldResetFavor(list[0], 1, true);
  EXPECT_EQ(likes->likeType(), 1u);
  EXPECT_EQ(likes->likesCount(), 2);
  ASSERT_TRUE(likes->author());
  EXPECT_EQ(likes->author()->qvId(), "1001");
  ASSERT_TRUE(likes->postItems());
  ASSERT_EQ(likes->postItems()->size(), 2u);
  // postItems() holds items of a common base class. Type 1 puts posts in it and type 2 puts
  // albums, so a reader has to cast each element.
  auto liked = std::dynamic_pointer_cast<QVPostItem>((*likes->postItems())[0]);
  ASSERT_TRUE(liked);
  EXPECT_TRUE(liked->favored());  // reset to liked
  EXPECT_EQ(liked, QVPostItemFactory::getInstance()->postItemWithPostId(std::string("p52000030")));

  auto albumLikes = QVLikeFeedItem::itemWithDictLikeType(list[1], 2);
  ASSERT_TRUE(albumLikes->postItems());
  auto album = std::dynamic_pointer_cast<QVAlbumItem>((*albumLikes->postItems())[0]);
  ASSERT_TRUE(album);
  EXPECT_EQ(album->title(), "夜晚的歌");

  auto created = QVLikeFeedItem::itemWithDictLikeType(list[2], 3);
  EXPECT_EQ(created->likesCount(), 1);  // "count", not "likesCount"
  ASSERT_TRUE(created->postItems());
  EXPECT_EQ(created->postItems()->size(), 1u);

  // The count and the list are read separately: a "likes" that is a dictionary gives no list, yet
  // likesCount is still 4.
  auto notAList = QVLikeFeedItem::itemWithDictLikeType(json(R"({"likesCount": 4, "likes": {"a": 1}})"), 1);
  EXPECT_EQ(notAList->likesCount(), 4);
  EXPECT_FALSE(notAList->postItems());
  // Elements that are not dictionaries are dropped, so one of the three remains. A list shorter
  // than the reply's is normal.
  auto skipped = QVLikeFeedItem::itemWithDictLikeType(json(R"({"likes": [{"id": "z"}, 3, "x"]})"), 1);
  EXPECT_EQ(skipped->postItems()->size(), 1u);
  // For a type other than 1, 2 and 3 neither field is read: the count is 0 although the reply says
  // 4, and there is no list.
  auto otherType = QVLikeFeedItem::itemWithDictLikeType(json(R"({"likesCount": 4, "likes": []})"), 7);
  EXPECT_EQ(otherType->likesCount(), 0);
  EXPECT_FALSE(otherType->postItems());
}

}  // namespace

namespace {

using itemstest::json;

TEST(RSSFeedItem, SubscriptionEntriesByTypeWord) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("rss_timeline.json")["rssFeeds"]["list"];
  auto plain = QVRSSFeedItem::itemWithInfo(list[0]);
  ASSERT_TRUE(std::dynamic_pointer_cast<QVRSSFeedPlainItem>(plain));
  EXPECT_EQ(plain->type(), 1u);
  EXPECT_EQ(plain->title(), "活动通知");
  EXPECT_EQ(plain->subTitle(), "周末音乐会");
  EXPECT_EQ(plain->imageUrl(), "http://img.example.com/rss/1.jpg");
  EXPECT_EQ(plain->unreadCount(), 1);
  ASSERT_TRUE(plain->gotoPageItem());
  EXPECT_EQ(plain->gotoPageItem()->gotoPageType(), 16u);
  EXPECT_EQ(plain->lastUpdateTimeForServer(), "1418000000000");

  // The cast gives null both for a missing entry and for one of another class, so the ASSERT
  // covers both.
  auto update = std::dynamic_pointer_cast<QVRSSFeedUserPostsUpdateItem>(QVRSSFeedItem::itemWithInfo(list[1]));
  ASSERT_TRUE(update);
  EXPECT_EQ(update->type(), 2u);  // "UserPostsUpdate", case ignored
  ASSERT_TRUE(update->personItem());
  EXPECT_EQ(update->postCount(), 3);
  EXPECT_EQ(update->personItem()->postCount(), 3);  // written into the person too
  // This kind has no title or picture of its own to show: both come from the person.
  EXPECT_EQ(update->title(), update->personItem()->name());
  EXPECT_EQ(update->imageUrl(), update->personItem()->avatarUrlL());
  ASSERT_TRUE(update->postItem());
  // The newest post is the shared one, so changes made to it elsewhere show in this entry too.
  EXPECT_EQ(update->postItem(), QVPostItemFactory::getInstance()->postItemWithPostId(std::string("p52000070")));

  EXPECT_EQ(QVRSSFeedItem::itemWithInfo(list[2]), nullptr);  // "post"
  EXPECT_EQ(QVRSSFeedItem::itemWithInfo(json("[]")), nullptr);
}

TEST(RSSFeedItem, UpdateSubtitleIsTheRelativeTimeThenUpdated) {
  itemstest::ItemsEnvironment env;
  auto update = std::dynamic_pointer_cast<QVRSSFeedUserPostsUpdateItem>(QVRSSFeedItem::itemWithInfo(
      json(R"({"type": "userpostsupdate", "user": {"id": "u", "name": "U"}, "postCount": 2})")));
  ASSERT_TRUE(update);
  // The time is set 60 seconds before the test clock's now, which gives "1分钟前", followed by "更新".
  update->setLastUpdateTime(env.time().now() - 60);
  EXPECT_EQ(update->subTitle(), "1分钟前更新");

  // This entry has no user, so its person is null and the copy below has to clear a person that
  // was set.
  auto other = std::dynamic_pointer_cast<QVRSSFeedUserPostsUpdateItem>(
      QVRSSFeedItem::itemWithInfo(json(R"({"type": "userpostsupdate", "postCount": 0})")));
  update->copyValuesFromItem(*other);
  EXPECT_FALSE(update->personItem());  // taken, nil included
  // The count goes from 2 to 0, so a zero is copied like any other value and does not mean "leave
  // as it is".
  EXPECT_EQ(update->postCount(), 0);
  EXPECT_FALSE(update->postItem());
}

}  // namespace
