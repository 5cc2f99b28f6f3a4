// The profile's gift rows: the received gifts six to a page (seven give two
// pages, the indicator hidden for one), views added and removed as the gifts
// change, the page kept in the row item; the givers row two to a line (225
// high from seven); a half view hidden without a giver; the "送TA礼物" row; the
// gift-count row with six avatars and a more button beyond.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVGiftUserHalfSizeView.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftButtonCell.h"
#include "Class/Controllers/Gifts/QVPresentGiftButtonCellItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftCell.h"
#include "Class/Controllers/Gifts/QVPresentGiftCellItem.h"
#include "Class/Controllers/Gifts/QVProfileGiftScrollView.h"
#include "Class/Controllers/Gifts/QVProfileGiftUserListCell.h"
#include "Class/Controllers/Gifts/QVProfileGiftUserListCellItem.h"
#include "Class/Controllers/Gifts/QVProfileReceivedGiftListCell.h"
#include "Class/Controllers/Gifts/QVProfileReceivedGiftListCellItem.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Numbered from 1, with the same number in the name and the count, so a test can tell which entry
// a view shows: the seventh reads "礼物7" with a count of 7. Zero gives an empty list.
std::vector<std::shared_ptr<QVGiftIndexItem>> giftLines(int n) {
  std::vector<std::shared_ptr<QVGiftIndexItem>> out;
  for (int i = 1; i <= n; ++i) {
    auto line = std::make_shared<QVGiftIndexItem>();
    auto gift = std::make_shared<QVGiftItem>();
    gift->setName(fnd::format("礼物%d", i));
    line->setGiftItem(gift);
    line->setCount(i);
    out.push_back(line);
  }
  return out;
}

// Prices rise in steps of 1250, in hundredths, so the first giver's cost reads 12.50.
std::vector<std::shared_ptr<QVGiftUserIndexItem>> givers(int n) {
  std::vector<std::shared_ptr<QVGiftUserIndexItem>> out;
  for (int i = 1; i <= n; ++i) {
    auto giver = std::make_shared<QVGiftUserIndexItem>();
    auto person = std::make_shared<QVPersonItem>();
    person->setName(fnd::format("送礼人%d", i));
    giver->setPersonItem(person);
    giver->setPrice(1250 * i);
    out.push_back(giver);
  }
  return out;
}

// A plain list showing the given rows.
class GiftRowsList : public QVListTableViewController {
 public:
  RUXI_CLASS(GiftRowsList, QVListTableViewController)
};

using ProfileGiftViewsTest = testsupport::ScreenTest;

}  // namespace

TEST(ProfileGiftScroll, SixGiftsAPage) {
  // An empty list still counts as one page, which also keeps the indicator hidden.
  auto scroll = QVProfileGiftScrollView::initWithFrameWithGiftIndexItemsPageIndex({0, 0, 320, 300}, {}, 0);
  EXPECT_EQ(scroll->totalPageCount(), 1);
  EXPECT_TRUE(scroll->pageControl()->isHidden());
  scroll->setValuesWithItemsPageIndex(giftLines(7), 0);
  EXPECT_EQ(scroll->totalPageCount(), 2);
  EXPECT_EQ(scroll->pageControl()->numberOfPages(), 2);
  EXPECT_FALSE(scroll->pageControl()->isHidden());
  ASSERT_EQ(scroll->giftViews().size(), 7u);
  // Second line of the first page at 150, columns 10, 113, 216; the seventh on the next page's first slot.
  EXPECT_EQ(scroll->giftViews()[4]->frame().origin, (ui::Point{113, 150}));
  // Index 6 opens the second page: one page width of 320 plus the first column at 10, on the top
  // line. Index 4 above is the second line's middle column.
  EXPECT_EQ(scroll->giftViews()[6]->frame().origin, (ui::Point{330, 0}));
  EXPECT_EQ(scroll->contentSize(), (ui::Size{640, 300}));
  // Without animation the offset is already in place when the call returns, so it can be checked
  // at once.
  scroll->moveToPageIndexAnimatedLocalImage(1, false, true);
  EXPECT_EQ(scroll->pageIndex(), 1);
  EXPECT_EQ(scroll->contentOffset().x, 320);
  EXPECT_EQ(scroll->giftViews()[6]->giftNameLabel()->text(), "礼物7");
  EXPECT_EQ(scroll->giftViews()[6]->giftCountLabel()->text(), "7");
  // Page indexes start at 0, so with two pages the last is 1. Asking for page 5 must not scroll
  // past the content.
  scroll->moveToPageIndexAnimatedLocalImage(5, false, true);
  EXPECT_EQ(scroll->pageIndex(), 1);
  // Shrinking to two removes six views.
  scroll->setValuesWithItemsPageIndex(giftLines(8), 0);
  EXPECT_EQ(scroll->giftViews().size(), 8u);
  scroll->setValuesWithItemsPageIndex(giftLines(2), 0);
  EXPECT_EQ(scroll->giftViews().size(), 2u);
  EXPECT_EQ(scroll->totalPageCount(), 1);
  // Two entries have the indexes 0 and 1; an index past the end gives nothing back and must not
  // read beyond the list.
  EXPECT_FALSE(scroll->giftIndexItemWithIndex(2));
}

TEST(ProfileGiftRows, HeightsFollowTheirEntries) {
  QVProfileReceivedGiftListCellItem received;
  // A row whose list was never set has its full height, while a list set to empty takes the height
  // to zero. The two states must stay distinct.
  EXPECT_EQ(received.cellHeight(), 322);
  received.setGiftIndexItems(giftLines(0));
  EXPECT_EQ(received.cellHeight(), 0);
  received.setGiftIndexItems(giftLines(3));
  EXPECT_EQ(received.cellHeight(), 170);
  received.setGiftIndexItems(giftLines(5));
  EXPECT_EQ(received.cellHeight(), 170);
  QVProfileGiftUserListCellItem giversRow;
  EXPECT_EQ(giversRow.cellHeight(), 270);
  // Each line of two givers takes 75, and an odd giver still needs a line: three givers make two
  // lines, 150. Seven would need four lines, but the height stops at three, 225, which matches the
  // six views the cell makes.
  const std::pair<int, double> heights[] = {{1, 75}, {2, 75}, {3, 150}, {6, 225}, {7, 225}, {12, 225}};
  for (const auto& [n, h] : heights) {
    giversRow.setGiftUserIndexItems(givers(n));
    EXPECT_EQ(giversRow.cellHeight(), h) << n;
  }
  // One view is used for both cases because it must come back: hidden by a missing giver, it has
  // to show itself again once it is given one.
  QVGiftUserHalfSizeView half({0, 0, 150, 45});
  half.setValuesWithItemIndex(nullptr, 0);
  EXPECT_TRUE(half.isHidden());
  half.setValuesWithItemIndex(givers(1)[0], 0);
  EXPECT_FALSE(half.isHidden());
  EXPECT_EQ(half.costLabel()->text(), "12.50Ru币");
  EXPECT_EQ(half.authorNameLabel()->text(), "送礼人1");
}

TEST_F(ProfileGiftViewsTest, TheRowsAsDrawn) {
  auto list = std::make_shared<GiftRowsList>();
  auto received = std::make_shared<QVProfileReceivedGiftListCellItem>();
  received->setGiftIndexItems(giftLines(7));
  auto giversRow = std::make_shared<QVProfileGiftUserListCellItem>();
  giversRow->setGiftUserIndexItems(givers(7));
  auto button = std::make_shared<QVPresentGiftButtonCellItem>();
  auto counts = std::make_shared<QVPresentGiftCellItem>();
  // The givers and the gift count are set apart from each other. With seven givers and 23 gifts,
  // the label below proves that it takes the count and not the length of the list.
  counts->setGivers(givers(7));
  counts->setGiftCount(23);
  // Rows added through this object turn up in the list's table below, so it acts on the list's own
  // rows even though it is held by value here.
  auto rows = list->rows();
  // The order fixes the row numbers used from here on: the button is 0, the gift count 1, the
  // givers 2 and the received gifts 3.
  for (const std::shared_ptr<FWTableCellItem>& row :
       std::vector<std::shared_ptr<FWTableCellItem>>{button, counts, giversRow, received})
    rows.addCellItem(row);
  host.open(list);
  list->tableView()->reloadData();
  host.settle();
  auto cellAt = [&](long row) { return list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)); };

  // The cast gives null both for a missing cell and for one of another class, so the assertion
  // after it covers either case before the cell is used.
  auto buttonCell = std::dynamic_pointer_cast<QVPresentGiftButtonCell>(cellAt(0));
  ASSERT_TRUE(buttonCell);
  EXPECT_EQ(buttonCell->presentGiftButton()->titleForState(ui::ControlState::Normal), "送TA礼物");
  EXPECT_EQ(buttonCell->presentGiftButton()->frame(), (ui::Rect{123, 21.5, 130, 37}));

  auto countCell = std::dynamic_pointer_cast<QVPresentGiftCell>(cellAt(1));
  ASSERT_TRUE(countCell);
  EXPECT_EQ(countCell->totalGiftCountLabel()->text(), "共收到 23 件礼物");
  // Unused avatar views stay in the cell and are hidden, so the visible ones are counted rather
  // than the size of the list.
  int shown = 0;
  for (const auto& avatar : countCell->avatarViews()) shown += avatar->isHidden() ? 0 : 1;
  EXPECT_EQ(shown, 6);
  EXPECT_FALSE(countCell->moreButton()->isHidden());

  auto giversCell = std::dynamic_pointer_cast<QVProfileGiftUserListCell>(cellAt(2));
  ASSERT_TRUE(giversCell);
  // Seven givers were set, but the cell makes views for six. The seventh has no view, and the last
  // one shows giver 6.
  ASSERT_EQ(giversCell->giftUserViews().size(), 6u);
  EXPECT_EQ(giversCell->giftUserViews()[3]->frame().origin.y, 90);
  EXPECT_EQ(giversCell->giftUserViews()[5]->authorNameLabel()->text(), "送礼人6");

  // Drawn before the list scrolls. The rectangles sampled below come from the live views, so they
  // match this picture as long as nothing has moved since.
  auto picture = host.render();
  picture.write("profile-gift-rows");
  // Strong red with little green, which leaves out white and grey pixels. The button needs many
  // such pixels; the cost label's thin text needs just a few.
  const auto red = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; };
  EXPECT_GT(
      picture.countWhere(
          buttonCell->presentGiftButton()->convertRectToView(buttonCell->presentGiftButton()->bounds(), nullptr), red),
      200u);
  auto cost = giversCell->giftUserViews()[0]->costLabel();
  EXPECT_GT(picture.countWhere(cost->convertRectToView(cost->bounds(), nullptr), red), 5u);

  // The received row pages: the second page's single gift, the page kept by the item.
  list->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(3, 0), ui::TableViewScrollPosition::Top, false);
  // The scroll has to settle before the cell is asked for, so that the table has row 3 in place.
  host.settle();
  auto receivedCell = std::dynamic_pointer_cast<QVProfileReceivedGiftListCell>(cellAt(3));
  ASSERT_TRUE(receivedCell);
  auto scroll = receivedCell->scrollView();
  EXPECT_EQ(scroll->totalPageCount(), 2);
  EXPECT_FALSE(scroll->pageControl()->isHidden());
  scroll->moveToPageIndexAnimatedLocalImage(1, false, false);
  // The scroll view was moved directly, yet the row item knows the new page. The move must be
  // passed on to the item, which outlives what the cell happens to show.
  EXPECT_EQ(received->pageIndex(), 1);
}

TEST(ProfileGiftRowsSeven, SixGiversShowNoMoreButton) {
  auto counts = std::make_shared<QVPresentGiftCellItem>();
  // Exactly six is the edge: each giver has an avatar and nothing is left over, whereas the seven
  // givers above bring up the button.
  counts->setGivers(givers(6));
  counts->setGiftCount(6);
  auto cell = std::make_shared<QVPresentGiftCell>(0, "x", counts);
  cell->setItem(counts);
  EXPECT_TRUE(cell->moreButton()->isHidden());
  // The same cell now takes an item with no givers and no count set. The label must be emptied, or
  // a reused cell would go on showing the previous row's text.
  auto none = std::make_shared<QVPresentGiftCellItem>();
  cell->setItem(none);
  EXPECT_EQ(cell->totalGiftCountLabel()->text(), "");
}
