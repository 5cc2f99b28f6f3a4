// The application images the list rows and views load by name: each is found
// at its size, and the row that names it shows it where it belongs.
#include <gtest/gtest.h>

#include <cmath>

#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewEmptyCell.h"
#include "Class/RUXI-Common/Lists/JXTestImageCell.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCell.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCell.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {
class ListImagesTest : public ListsTest {};
}  // namespace

TEST_F(ListImagesTest, EveryNamedImageIsFoundAtItsSize) {
  struct Case {
    const char* name;
    ui::Size size;
  };
  const Case cases[] = {
      {"table_arrow.png", {14, 24}},   {"empty_sad_icon.png", {60, 60}},
      {"table_edit_Button", {22, 22}}, {"table_accessory_arrow_red_small", {8, 13}},
      {"profile_album_new", {8, 8}},   {"darkview_bg.png", {10, 10}},
  };
  for (const Case& c : cases) {
    auto image = ui::Image::imageNamed(c.name);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->scale(), ui::Screen::main().scale()) << c.name << ": the screen's scale first";
    if (c.size.width > 0) {
      EXPECT_EQ(image->size(), c.size) << c.name;
    }
    // Both scales are there, the same size in points.
    std::string stem = ui::imageResourceRoot() + "/" + c.name;
    if (stem.ends_with(".png")) stem.resize(stem.size() - 4);
    auto one = ui::Image::fromFile(stem + ".png", 1);
    auto two = ui::Image::fromFile(stem + "@2x.png", 2);
    ASSERT_NE(one, nullptr) << c.name;
    ASSERT_NE(two, nullptr) << c.name;
    EXPECT_EQ(one->size(), two->size()) << c.name;
  }
}

TEST_F(ListImagesTest, RowsShowTheirImagesInPlace) {
  // The swipe row's edit button is sized to its image and centred on the row.
  auto swipeItem = std::make_shared<QVSubtitleCellItem>();
  auto swipe = std::make_shared<QVSubtitleCell>(0, swipeItem->identifier(), swipeItem);
  swipe->setItem(swipeItem);
  EXPECT_EQ(swipe->editCellButton()->frame(), (ui::Rect{10, 29, 22, 22}));
  EXPECT_NE(swipe->editCellButton()->imageForState(ui::ControlState::Normal), nullptr);

  // The two-label row's small arrow: right edge 15 points in, centred in height.
  auto twoItem = std::make_shared<QVDoubleLabelCellItem>();
  auto two = std::make_shared<QVDoubleLabelCell>(0, twoItem->identifier(), twoItem);
  two->setItem(twoItem);
  EXPECT_EQ(two->rightArrowImageView()->frame(), (ui::Rect{297, 21, 8, 13}));
  EXPECT_EQ(two->rightLabel()->frame().maxX(), 287);

  // The refresh header's arrow image fits its 14 x 24 place.
  FWRefreshTableHeaderView header(ui::Rect{0, -480, 320, 480});
  ASSERT_NE(header.arrowImage()->image(), nullptr);
  EXPECT_EQ(header.arrowImage()->image()->size(), (ui::Size{14, 24}));

  // The empty row's icon stands centred 15 points above its text.
  auto emptyItem = FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon("这里什么都没有", 300, true);
  auto empty = std::make_shared<FWTableViewEmptyCell>(0, emptyItem->identifier(), emptyItem);
  empty->setItem(emptyItem);
  ASSERT_NE(empty->tipImageView()->image(), nullptr);
  EXPECT_EQ(empty->tipImageView()->frame().size, (ui::Size{60, 60}));
  EXPECT_EQ(empty->tipImageView()->frame().minX(), 130);
  EXPECT_EQ(empty->tipImageView()->frame().maxY(), empty->tipLabel()->frame().minY() - 15);

  // The pager row's marker and the test row's stretched dark background.
  auto pagerItem = std::make_shared<QVViewPagerCellItem>();
  pagerItem->setRawObject(fnd::Value(fnd::Array{fnd::Value("帖子"), fnd::Value("相册")}));
  auto pager = std::make_shared<QVViewPagerCell>(0, pagerItem->identifier(), pagerItem);
  EXPECT_EQ(pager->albumNewView()->frame().size, (ui::Size{8, 8}));
  auto test = std::make_shared<JXTestImageCell>(ui::TableViewCellStyle::Default, "JXTestImageCell");
  auto background = test->darkButton()->backgroundImageForState(ui::ControlState::Normal);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->size(), (ui::Size{10, 10}));
}
