// Comment and notification-message items.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using itemstest::json;

TEST(CommentItem, CommentsReplyByType) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("comments.json")["comments"]["list"];
  auto text = QVRawItem::createWithDict<QVCommentItem>(list[0]);
  // The type decides which fields are read: 2 is text, 1 is voice and 0 is what the picture entry
  // further down gets, with neither text nor audio.
  EXPECT_EQ(text->type(), 2);
  EXPECT_EQ(text->comment(), "好听！");
  EXPECT_FALSE(text->audioItem());
  EXPECT_EQ(text->commentDate(), 1418000100.0);
  ASSERT_TRUE(text->author());
  // This compares pointers: the author is the very object the person factory hands out for id
  // 1001, so a change to that person shows in the comment as well.
  EXPECT_EQ(text->author(), QVPersonItemFactory::getInstance()->personItemWithPersonId(std::string("1001")));
  ASSERT_TRUE(text->atPersonItems());
  EXPECT_EQ((*text->atPersonItems())[0]->qvId(), "1002");

  auto voice = QVRawItem::createWithDict<QVCommentItem>(list[1]);
  EXPECT_EQ(voice->type(), 1);  // "AUDIO"
  ASSERT_TRUE(voice->audioItem());
  EXPECT_EQ(voice->audioItem()->length(), 8);
  EXPECT_FALSE(voice->comment());  // text of a voice comment is not read
  EXPECT_FALSE(voice->atPersonItems());

  auto image = QVRawItem::createWithDict<QVCommentItem>(list[2]);
  EXPECT_EQ(image->type(), 0);
  EXPECT_FALSE(image->comment());
  EXPECT_FALSE(image->audioItem());
}

TEST(MessageItem, EveryTypeWordHasItsCode) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("messages.json")["messages"]["list"];
  // The codes stand in the order of the fixture's rows, so a row added or moved there needs the
  // same change here. The count check below stops the loop from reading past the end of this
  // array.
  const int32_t expected[] = {4, 1, 2, 3, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14, 0};
  ASSERT_EQ(list.count(), std::size(expected));
  for (size_t i = 0; i < list.count(); ++i) {
    auto m = QVRawItem::createWithDict<QVMessageItem>(list[i]);
    EXPECT_EQ(m->type(), expected[i]) << list[i]["type"].string();
    ASSERT_TRUE(m->giftItem());  // made for every message
    EXPECT_TRUE(m->sender());
    // Row i of the fixture carries 1418000000000 + i milliseconds and the item holds seconds, so
    // row 2 gives 1418000000.002. The fraction must survive the division.
    EXPECT_EQ(m->createTime(), (1418000000000.0 + i) / 1000);
  }
  // Type words match whatever their case: all capitals and all small letters both find their code.
  EXPECT_EQ(QVMessageItem::typeFromWord("TEXTCOMMENT"), 1);
  EXPECT_EQ(QVMessageItem::typeFromWord("albumpostadd"), 9);
}

TEST(MessageItem, FieldsOfTheKinds) {
  itemstest::ItemsEnvironment env;
  fnd::Value list = itemstest::fixtureResponse("messages.json")["messages"]["list"];
  auto like = QVRawItem::createWithDict<QVMessageItem>(list[0]);
  ASSERT_TRUE(like->postItem());
  // The post is the factory's shared object for that id, not a private copy made for the message.
  EXPECT_EQ(like->postItem(), QVPostItemFactory::getInstance()->postItemWithPostId(std::string("p52000050")));
  EXPECT_TRUE(like->unread());
  EXPECT_FALSE(like->albumItem());
  // Since a gift item exists even on a like, its presence says nothing about the message; here
  // only the missing name tells that no gift was sent.
  EXPECT_FALSE(like->giftItem()->name());
  EXPECT_FALSE(like->audioItem());

  auto voice = QVRawItem::createWithDict<QVMessageItem>(list[2]);
  ASSERT_TRUE(voice->audioItem());
  EXPECT_EQ(voice->audioItem()->length(), 5);
  // The type alone calls for the audio item: a voice message gets one even when its dictionary
  // holds no audio.
  auto voiceWithoutAudio = QVRawItem::createWithDict<QVMessageItem>(json(R"({"type": "audiocomment"})"));
  EXPECT_TRUE(voiceWithoutAudio->audioItem());

  auto at = QVRawItem::createWithDict<QVMessageItem>(list[4]);
  ASSERT_TRUE(at->atPersonItems());
  EXPECT_EQ(at->atPersonItems()->size(), 1u);  // the entry that is no person is skipped

  auto tag = QVRawItem::createWithDict<QVMessageItem>(list[5]);
  EXPECT_EQ(tag->tag(), "晚安");

  auto plain = QVRawItem::createWithDict<QVMessageItem>(list[7]);
  EXPECT_EQ(plain->comment(), "系统通知：欢迎");
  // The nested dictionary is kept as it came, so 16 is still a number and not text.
  EXPECT_EQ(plain->overrideBehavor()["apptitle"], fnd::Value(16));

  auto albumLike = QVRawItem::createWithDict<QVMessageItem>(list[8]);
  ASSERT_TRUE(albumLike->albumItem());
  EXPECT_EQ(albumLike->albumItem()->title(), "收藏夹");

  auto gift = QVRawItem::createWithDict<QVMessageItem>(list[11]);
  EXPECT_EQ(gift->count(), 3);
  EXPECT_EQ(gift->giftItem()->name(), "玫瑰");
  EXPECT_EQ(gift->giftItem()->price(), 100u);
  EXPECT_EQ(gift->giftItem()->giftId(), "g1");

  auto emptyBehavior = QVRawItem::createWithDict<QVMessageItem>(json(R"({"type": "like", "overrideBehavor": {}})"));
  EXPECT_EQ(emptyBehavior->overrideBehavor().count(), 0u);
  // A null album gives no album item although the type is an album like, unlike the gift and audio
  // items, which are made without any data. Callers have to check for nil here.
  auto nullAlbum = QVRawItem::createWithDict<QVMessageItem>(json(R"({"type": "AlbumLike", "album": null})"));
  EXPECT_FALSE(nullAlbum->albumItem());
}

TEST(MessageItem, FakeMessageHoldsPlaceholders) {
  itemstest::ItemsEnvironment env;
  auto m = QVRawItem::createFakeItem<QVMessageItem>();
  // Only the parts are marked as fake; the message that holds them is not, so a test for
  // placeholders has to look at the sender, post or audio.
  EXPECT_FALSE(m->isFake());
  EXPECT_EQ(m->type(), 0);
  ASSERT_TRUE(m->sender());
  EXPECT_TRUE(m->sender()->isFake());
  ASSERT_TRUE(m->postItem());
  EXPECT_TRUE(m->postItem()->isFake());
  ASSERT_TRUE(m->audioItem());
  EXPECT_TRUE(m->audioItem()->isFake());
  // The placeholder post must stay out of the factory's table, where real posts are shared by id.
  EXPECT_TRUE(QVPostItemFactory::getInstance()->postItemWrappersDict().empty());
}

TEST(GiftItem, ReadMergeAndWrite) {
  itemstest::ItemsEnvironment env(2);
  auto gift = QVRawItem::createWithDict<QVGiftItem>(json(
      R"({"id": 12, "name": "玫瑰", "description": "d", "price": "150", "image": {"urlPattern": "http://g/{w}"}})"));
  // A numeric id is turned into text and the price text "150" into a number, so both fields accept
  // a reply that sends the other kind.
  EXPECT_EQ(gift->giftId(), "12");
  EXPECT_EQ(gift->detail(), "d");
  EXPECT_EQ(gift->price(), 150u);
  EXPECT_EQ(gift->imageUrlL(), "http://g/210");
  EXPECT_EQ(gift->imageUrlM(), "http://g/100");
  fnd::Dictionary raw = gift->rawDictionary();
  // The price goes back out as text, and the description, though read, is not written at all.
  EXPECT_EQ(raw.get("price"), fnd::Value("150"));
  EXPECT_FALSE(raw.contains("description"));
  auto other = QVRawItem::createWithDict<QVGiftItem>(json(R"({"name": "", "price": 0})"));
  gift->copyValuesFromItem(*other);
  // Name and price merge by different rules: an empty name keeps the old one, while a price of 0
  // is taken as a real value and replaces 150.
  EXPECT_EQ(gift->name(), "玫瑰");
  EXPECT_EQ(gift->price(), 0u);
  // A null value still yields an item, only without a name, so the result can be used without a
  // nil check.
  auto empty = QVRawItem::createWithDict<QVGiftItem>(fnd::Value());
  EXPECT_FALSE(empty->name());
}

}  // namespace
