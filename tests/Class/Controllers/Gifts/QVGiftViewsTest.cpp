// Gift items and the two gift views: what a malformed reply entry gives, the
// merge, the tile's count and price texts (each replacing the other) and the
// small view fitted to "X n".
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVGiftItemSmallView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

fnd::Value giftJson(const std::string& text) { return fnd::parseJson(text); }

}  // namespace

TEST(GiftItems, MalformedEntriesGiveEmptyFields) {
  // Each entry is valid JSON but not an object: an array, a string, null and a number. The item is
  // still built, with its optional fields unset and its price 0.
  for (const char* entry : {"[1,2]", "\"rose\"", "null", "7"}) {
    auto gift = QVRawItem::createWithDict<QVGiftItem>(giftJson(entry));
    EXPECT_FALSE(gift->giftId()) << entry;
    EXPECT_FALSE(gift->name()) << entry;
    EXPECT_FALSE(gift->detail()) << entry;
    EXPECT_FALSE(gift->imageItem()) << entry;
    EXPECT_FALSE(gift->imageUrlL()) << entry;
    EXPECT_EQ(gift->price(), 0u) << entry;
  }
  // The id arrives as the number 3 and is read as the text "3"; without an image both picture
  // addresses stay unset.
  auto noImage = QVRawItem::createWithDict<QVGiftItem>(giftJson(R"({"id":3,"name":"咖啡","price":500})"));
  EXPECT_EQ(noImage->giftId(), "3");
  EXPECT_EQ(noImage->price(), 500u);
  EXPECT_FALSE(noImage->imageUrlL());
  EXPECT_FALSE(noImage->imageUrlM());
  // A gift that is not an object still yields a gift item, one with no name, and the count beside
  // it is read as usual.
  auto line = QVRawItem::createWithDict<QVGiftIndexItem>(giftJson(R"({"gift":"x","count":4,"price":20})"));
  ASSERT_TRUE(line->giftItem());
  EXPECT_FALSE(line->giftItem()->name());
  EXPECT_EQ(line->count(), 4);
}

TEST(GiftItems, MergeKeepsANameButTakesAnyPrice) {
  auto live = QVRawItem::createWithDict<QVGiftItem>(giftJson(R"({"id":"1","name":"玫瑰","price":100})"));
  // The empty name must not replace 玫瑰, yet the price of 0 does replace 100, so the merge cannot
  // take 0 to mean that the price is absent.
  auto update = QVRawItem::createWithDict<QVGiftItem>(giftJson(R"({"id":"1","name":"","price":0})"));
  live->copyValuesFromItem(*update);
  EXPECT_EQ(live->name(), "玫瑰");
  EXPECT_EQ(live->price(), 0u);
}

TEST(GiftTile, CountAndPriceShareOneLine) {
  QVGiftItemLargeView tile;
  EXPECT_EQ(tile.frame(), (ui::Rect{0, 0, 98, 140}));
  struct Case {
    std::optional<std::string> prefix;
    int64_t price;
    const char* text;
  };
  // Prices count hundredths: 500 shows as 5, while 1234 and 1250 keep two decimals, so 1250 reads
  // 12.50. Both 0 and -1 give a fixed text, and for 0 the prefix is left out too.
  const Case cases[] = {{std::nullopt, 0, "免费"},         {std::nullopt, -1, "请输入礼物数"},
                        {std::nullopt, 1234, "12.34Ru币"}, {std::string("共"), 500, "共 5 Ru币"},
                        {std::nullopt, 1250, "12.50Ru币"}, {std::string("共"), 0, "免费"}};
  // One tile serves all the cases, so the unset prefix before 1250 must clear the 共 set for 500.
  for (const auto& c : cases) {
    tile.setGiftCountPrefix(c.prefix);
    tile.setGiftPrice(c.price);
    EXPECT_EQ(tile.giftCountLabel()->text(), c.text) << c.price;
  }
  // The last case left 共 set. The count shows without it, and the next price brings it back.
  tile.setGiftCount(7);
  EXPECT_EQ(tile.giftCountLabel()->text(), "7");
  tile.setGiftPrice(1234);
  EXPECT_EQ(tile.giftCountLabel()->text(), "共 12.34 Ru币");
  tile.setGiftName(std::string("蛋糕"));
  EXPECT_EQ(tile.giftNameLabel()->text(), "蛋糕");
}

TEST(GiftSmallView, FitsItsWidthToTheCount) {
  QVGiftItemSmallView small;
  EXPECT_EQ(small.frame().size, (ui::Size{80, 50}));
  small.setGiftCount(3);
  EXPECT_EQ(small.giftCountLabel()->text(), "X 3");
  // This is a copy, so it still holds the frame for 3 when the wider 1234 is compared with it.
  const auto label = small.giftCountLabel()->frame();
  EXPECT_EQ(label.minX(), 52);
  EXPECT_DOUBLE_EQ(label.midY(), 25);
  EXPECT_DOUBLE_EQ(small.frame().width(), 50 + 2 + label.width());
  EXPECT_GT(label.width(), 0);
  small.setGiftCount(1234);
  EXPECT_GT(small.giftCountLabel()->frame().width(), label.width());
  EXPECT_DOUBLE_EQ(small.frame().width(), 52 + small.giftCountLabel()->frame().width());
}
