// Album items: an album-info reply, merges, the serialised form, likers and
// the share answers that need no network.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

// Every album here is read from a dictionary through createWithDict, the way a reply would be, so
// a test that needs an odd state leaves a key out of the JSON.
std::shared_ptr<QVAlbumItem> parseAlbum(const fnd::Value& v) { return QVRawItem::createWithDict<QVAlbumItem>(v); }

TEST(AlbumItem, AlbumInfoReplyFillsEveryField) {
  itemstest::ItemsEnvironment env(1);
  auto album = parseAlbum(itemstest::fixtureResponse("album_info.json")["album"]);
  EXPECT_EQ(album->qvId(), "al_9");
  EXPECT_EQ(album->qvStatId(), "st_al");
  EXPECT_FALSE(album->deleted());
  ASSERT_TRUE(album->coverImageItem());
  const std::string base = "http://img.example.com/album/al_9/";
  // The widths belong to an environment built with 1. The tests below build it without an argument
  // and get 640 from imageUrlL, so the expected sizes change together with that argument.
  EXPECT_EQ(album->imageUrlL(), base + "320x320.jpg?q=80%");
  EXPECT_EQ(album->imageUrlM(), base + "130x130.jpg?q=80%");
  EXPECT_EQ(album->imageUrlA(), base + "98x98.jpg?q=80%");
  EXPECT_EQ(album->imageUrlI(), base + "85x85.jpg?q=80%");
  EXPECT_EQ(album->imageUrlS(), base + "70x70.jpg?q=80%");
  EXPECT_EQ(album->imageUrlT(), base + "45x45.jpg?q=80%");
  EXPECT_EQ(album->title(), "深夜电台");
  EXPECT_EQ(album->summary(), "睡前听");
  ASSERT_TRUE(album->author());
  EXPECT_EQ(album->author()->qvId(), "1003");
  EXPECT_EQ(album->createTime(), 1400000000.0);
  EXPECT_TRUE(album->favored());
  EXPECT_EQ(album->likesCount(), 21);
  EXPECT_EQ(album->postCount(), 2);
  EXPECT_EQ(album->playedCount(), 3000);
  ASSERT_TRUE(album->postItems());
  ASSERT_EQ(album->postItems()->size(), 2u);
  EXPECT_EQ((*album->postItems())[0]->qvId(), "p52000040");
  ASSERT_TRUE(album->favors());
  EXPECT_EQ(album->favors()->size(), 2u);
  EXPECT_EQ(album->shareableMediaType(), 1);
  // The share summary is the album's title, not its own summary "睡前听", and the share title is an
  // empty string rather than nil.
  EXPECT_EQ(album->shareableSummary(), "深夜电台");
  EXPECT_EQ(album->shareableTitle(), "");
  EXPECT_TRUE(album->shareableObjectIsMute());
  EXPECT_EQ(album->shareableImageUrlString(), album->imageUrlL());
  EXPECT_EQ(album->shareableAuthorId(), "1003");
}

TEST(AlbumItem, WithoutCoverAllSizesAreNil) {
  itemstest::ItemsEnvironment env;
  // "delete" arrives as the text "1" and still reads as true. With no "cover" key there is no
  // pattern to build addresses from, so the size accessors checked below stay nil.
  auto album = parseAlbum(json(R"({"id": "a", "delete": "1"})"));
  EXPECT_TRUE(album->deleted());
  EXPECT_FALSE(album->imageUrlL());
  EXPECT_FALSE(album->imageUrlT());
  EXPECT_FALSE(album->shareableImageUrlString());
  album->setImageUrlM(std::string("  "));
  EXPECT_FALSE(album->shareableImageUrlString());
  album->setImageUrlM(std::string("http://m"));
  EXPECT_EQ(album->shareableImageUrlString(), "http://m");
}

TEST(AlbumItem, MergeRules) {
  itemstest::ItemsEnvironment env;
  auto live = parseAlbum(json(R"({"id": "a", "title": "old", "summary": "s", "favored": true, "likesCount": 3,
      "posts": [{"id": "p"}], "list": [{"user": {"id": "u"}}], "author": {"id": "x"},
      "cover": {"urlPattern": "http://h/{w}"}})"));
  // This item leaves out most keys and sends an empty title, so the one copy below shows which
  // fields are overwritten by absent values and which survive them.
  auto other = parseAlbum(json(R"({"id": "a", "title": "", "likesCount": 4})"));
  live->copyValuesFromItem(*other);
  EXPECT_EQ(live->title(), "old");
  EXPECT_FALSE(live->summary());
  // The flag has no nil state to tell "not sent" from "no": the missing key reads as false and
  // overwrites the true held before.
  EXPECT_FALSE(live->favored());
  EXPECT_EQ(live->likesCount(), 4);
  EXPECT_FALSE(live->postItems());  // taken, nil included
  EXPECT_FALSE(live->author());
  EXPECT_TRUE(live->favors());                   // nil keeps
  EXPECT_EQ(live->imageUrlL(), "http://h/640");  // empty keeps
  EXPECT_TRUE(live->coverImageItem());
}

TEST(AlbumItem, RawDictionaryForms) {
  itemstest::ItemsEnvironment env;
  auto album = parseAlbum(json(R"({"id": "a", "createTime": 1400000000000, "likesCount": 2,
      "cover": {"urlPattern": "http://h/{w}"}, "posts": [{"id": "p", "caption": "c"}], "list": [{"user": {"id": "u"}}]})"));
  fnd::Dictionary raw = album->rawDictionary();
  // Dates are held in seconds but written in milliseconds, the unit the parser reads, so
  // 1400000000000 goes in, is held as 1400000000 and comes out as 1400000000000 again.
  EXPECT_DOUBLE_EQ(raw.get("createTime").doubleValue(), 1400000000000.0);
  // The flag is written as the text "false", not as a boolean, while the like count stays a
  // number.
  EXPECT_EQ(raw.get("favored"), fnd::Value("false"));
  EXPECT_EQ(raw.get("likesCount"), fnd::Value(2));
  EXPECT_EQ(raw.get("imageLarge"), fnd::Value("http://h/640"));
  EXPECT_EQ(raw.get("posts").count(), 1u);
  EXPECT_EQ(raw.get("posts")[0]["caption"], fnd::Value("c"));
  EXPECT_EQ(raw.get("users").count(), 1u);
  auto back = parseAlbum(fnd::Value(raw));
  // The written form is not a full mirror of what is read: the cover becomes a flat "imageLarge"
  // and the likers go under "users" instead of "list", so reading it back finds neither.
  EXPECT_FALSE(back->coverImageItem());
  EXPECT_FALSE(back->favors());
  EXPECT_EQ(back->likesCount(), 2);
  EXPECT_EQ(back->createTime(), album->createTime());
  fnd::Dictionary empty = parseAlbum(json(R"({"id": "b"})"))->rawDictionary();
  // Missing lists are written as empty arrays, so whoever reads the dictionary can count them
  // without a check for nil.
  EXPECT_EQ(empty.get("posts").count(), 0u);
  EXPECT_TRUE(empty.get("users").isArray());
}

TEST(AlbumItem, LikersAndBucket) {
  itemstest::ItemsEnvironment env;
  auto album = parseAlbum(
      json(R"({"id": "a", "author": {"id": "7"}, "list": [{"user": {"id": "u1"}}, {"user": {"id": "u2"}}]})"));
  // The bucket comes from the character code of the author id's first character: '7' is 55, and 55
  // mod 5 is 0, hence "Post0".
  EXPECT_EQ(album->decoratorId(), "Post0");
  auto u2 = (*album->favors())[1]->personItem();
  // u2 is already second in the list. Adding that person again leaves two entries, with u2 now
  // first in a relation marked as fake, so a repeated like makes no duplicate.
  album->appendFavorRelation(u2);
  ASSERT_EQ(album->favors()->size(), 2u);
  EXPECT_EQ((*album->favors())[0]->personItem(), u2);
  EXPECT_TRUE((*album->favors())[0]->isFake());
  auto stranger = QVRawItem::createWithDict<QVPersonItem>(json(R"({"id": "zz"})"));
  album->removeFavorRelation(stranger);
  EXPECT_EQ(album->favors()->size(), 2u);
  album->removeFavorRelation(u2);
  EXPECT_EQ(album->favors()->size(), 1u);
  // Liking an album whose likers were never loaded starts the list.
  auto bare = parseAlbum(json(R"({"id": "b"})"));
  bare->appendFavorRelation(stranger);
  ASSERT_TRUE(bare->favors());
  EXPECT_EQ(bare->favors()->size(), 1u);
  // The bucket needs only the author, so an album without an id has one too: '8' is 56, and 56 mod
  // 5 is 1.
  EXPECT_EQ(parseAlbum(json(R"({"author": {"id": "8"}})"))->decoratorId(), "Post1");
}

TEST(AlbumItem, PostAlbumEntryTakesItsThreeTextsOnly) {
  auto entry =
      QVRawItem::createWithDict<QVPostAlbumItem>(json(R"({"id": "e", "title": "夏夜", "album": 12, "sdf": "x"})"));
  EXPECT_EQ(entry->title(), "夏夜");
  EXPECT_EQ(entry->album(), std::nullopt) << "a number is no text";
  EXPECT_EQ(entry->sdf(), "x");
}

}  // namespace
