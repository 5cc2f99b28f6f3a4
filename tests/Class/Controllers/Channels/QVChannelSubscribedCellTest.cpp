// A subscribed channel's row: the unread count ("10+" from 11) or the arrow,
// the name, and the default picture of a channel without one, drawn.
#include <gtest/gtest.h>

#include "Class/Controllers/Channels/QVChannelSubscribedCell.h"
#include "Class/Controllers/Channels/QVChannelSubscribedCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {

// Builds one cell without a table and refills it for each unread count, so every step also checks
// that the look left by the previous count is replaced.
TEST(QVChannelSubscribedCellTest, UnreadCountOrArrowAndTheDefaultPicture) {
  struct Row {
    int64_t unread;
    bool arrow;
    const char* text;
  };
  // The values sit on both sides of each change: 0 and 1 for arrow or count, 10 and 11 for the
  // plain number or "10+". The text of the arrow row is not compared.
  const Row rows[] = {{0, true, ""}, {1, false, "1"}, {10, false, "10"}, {11, false, "10+"}, {250, false, "10+"}};
  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(std::string("旅行"));
  auto item = std::make_shared<QVChannelSubscribedCellItem>();
  item->setCellWidth(320);
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  EXPECT_DOUBLE_EQ(item->cellHeight(), 76);
  auto cell = std::make_shared<QVChannelSubscribedCell>(0, "subscribed", item);
  for (const auto& row : rows) {
    tag->setUnreadCount(row.unread);
    // Changing the tag alone does not refill the cell, so the same item is set again.
    cell->setItem(item);
    EXPECT_EQ(cell->arrowImageView()->isHidden(), !row.arrow) << row.unread;
    EXPECT_EQ(cell->postCountLabel()->isHidden(), row.arrow) << row.unread;
    if (!row.arrow) {
      EXPECT_EQ(cell->postCountLabel()->text(), row.text) << row.unread;
    }
  }
  EXPECT_EQ(cell->nameLabel()->text(), "旅行");
  EXPECT_EQ(cell->nameLabel()->frame(), (ui::Rect{76, 28, 180, 20}));
  // The label starts at 270 in a row 320 wide.
  EXPECT_DOUBLE_EQ(cell->postCountLabel()->frame().origin.x + 30, 300);
  // No recommendation picture: the default one, an orange disc.
  ASSERT_TRUE(cell->postImageView()->image());
  size_t orange = 0;
  const auto& image = *cell->postImageView()->image();
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 112; ++x) {
      const uint32_t p = image.rgbaAt(x, y);
      // The pixel is read as alpha, red, green, blue from the top byte down. Nearly opaque pixels
      // with red from 121 to 179 and green below 80 count, and blue is not looked at.
      if ((p >> 24) > 220 && ((p >> 16) & 0xFF) > 120 && ((p >> 16) & 0xFF) < 180 && ((p >> 8) & 0xFF) < 80) ++orange;
    }
  EXPECT_GT(orange, 500u);
}

}  // namespace
