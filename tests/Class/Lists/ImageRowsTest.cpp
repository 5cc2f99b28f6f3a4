// Image, header, separator and icon rows, and the tab-strip row.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/TabView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultImageCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultImageCellItem.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCell.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVIconLabelCell.h"
#include "Class/RUXI-Common/Lists/QVIconLabelCellItem.h"
#include "Class/RUXI-Common/Lists/QVSectionHeaderCell.h"
#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCell.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Lists/QVSingleImageCell.h"
#include "Class/RUXI-Common/Lists/QVSingleImageCellItem.h"
#include "Class/RUXI-Common/Lists/QVTImageCell.h"
#include "Class/RUXI-Common/Lists/QVTImageCellItem.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCell.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks the image, header, separator and icon rows mostly by filling single cells from items and
// comparing frames, texts and theme names. Cells that show an object of the program get it through
// the item's raw object, so a change to that object appears when the cell is filled again. The
// last test puts a tab-strip row in a real table, because its taps are reported to the table's
// delegate and their order matters.
class ImageRowsTest : public ListsTest {
 protected:
  // Creates the cell with the item's style and identifier, then fills it. The cell type is a
  // template argument, so the result gives access to that type's own views without a cast. The
  // item must be fully set up before the call.
  template <class Cell>
  static std::shared_ptr<Cell> fill(const std::shared_ptr<FWTableCellItem>& item) {
    auto cell = std::make_shared<Cell>(item->cellStyle(), item->identifier(), item);
    cell->setItem(item);
    return cell;
  }
};

}  // namespace

TEST_F(ImageRowsTest, GroupHeaderHeightFollowsItsTitle) {
  struct Case {
    std::optional<std::string> title;
    double height;
  };
  // A title of only spaces, tabs or line breaks counts as none and gives 36; " a " has one visible
  // character and gives 45.
  for (const Case& c : {Case{std::nullopt, 36}, Case{std::string(""), 36}, Case{std::string(" \n\t"), 36},
                        Case{std::string("通知"), 45}, Case{std::string(" a "), 45}}) {
    EXPECT_EQ(QVGroupTableHeaderCellItem::itemWithTitle(c.title)->cellHeight(), c.height) << c.title.value_or("nil");
  }
  auto item = QVGroupTableHeaderCellItem::itemWithTitle(std::string("设置"));
  // Setting the title works the height out again in both directions, from 45 to 36 here and back
  // to 45 below.
  item->setTitleString(std::string("  "));
  EXPECT_EQ(item->cellHeight(), 36);
  item->setTitleString(std::string("隐私"));
  EXPECT_EQ(item->cellHeight(), 45);
  EXPECT_FALSE(item->selectable());
}

TEST_F(ImageRowsTest, GroupHeaderCellsPlaceTheirTitleNearTheBottom) {
  auto plain = fill<QVGroupTableHeaderCell>(QVGroupTableHeaderCellItem::itemWithTitle(std::string("设置")));
  EXPECT_EQ(plain->defaultTitleLabel()->frame().origin, (ui::Point{13, 18}));
  EXPECT_EQ(UIViewTheme::themeType(*plain->defaultTitleLabel()), "|Root|TableView|GroupTableHeaderTitle");
  // Must hold before the frame is read below. The border covers the full 320 by 45 row, while the
  // white variant has no border view at all.
  ASSERT_NE(plain->borderImageView(), nullptr);
  EXPECT_EQ(plain->borderImageView()->frame(), (ui::Rect{0, 0, 320, 45}));
  EXPECT_EQ(plain->defaultImageView()->superview(), nullptr);
  EXPECT_EQ(plain->accessoryView(), nullptr);
  auto white =
      fill<QVGroupTableHeaderCell>(QVGroupTableHeaderCellItem::itemWhiteBackgroundWithTitle(std::string("设置")));
  EXPECT_EQ(white->borderImageView(), nullptr);
  EXPECT_EQ(white->defaultTitleLabel()->font()->pointSize(), 17);
  auto centred = QVGroupTableHeaderCellItem::itemWithTitle(std::string("设置"));
  // Centring replaces the fixed top offset of 18: the title's middle is then at half the height,
  // 45 / 2 = 22.5.
  centred->setTextCenter(true);
  centred->setTextFont(ui::Font::systemFont(11));
  auto cell = fill<QVGroupTableHeaderCell>(centred);
  EXPECT_DOUBLE_EQ(cell->defaultTitleLabel()->frame().midY(), 22.5);
  EXPECT_EQ(cell->defaultTitleLabel()->font()->pointSize(), 11);
}

TEST_F(ImageRowsTest, AlbumRowShowsItsLikesOnlyWhenThereAreSome) {
  auto album = std::make_shared<QVAlbumItem>();
  album->setTitle(std::string("夏天"));
  album->setLikesCount(12);
  // None of the checks below needs the cover to arrive; they look at the place of the image view,
  // not at its picture.
  album->setImageUrlS(std::string("http://127.0.0.1:1/cover.jpg"));
  auto item = std::make_shared<QVDefaultImageCellItem>();
  // The row reads title and likes from this shared album object, not from fields of the item.
  item->setRawObject(fnd::Value(fnd::ObjectRef(album)));
  EXPECT_EQ(item->cellHeight(), 80);
  auto cell = fill<QVDefaultImageCell>(item);
  EXPECT_EQ(cell->defaultTitleLabel()->text(), "夏天");
  EXPECT_EQ(cell->likesCountLabel()->text(), "12人收藏");
  EXPECT_FALSE(cell->likesCountLabel()->isHidden());
  EXPECT_EQ(cell->coverImageView()->frame(), (ui::Rect{15, 12, 55, 55}));
  EXPECT_EQ(cell->coverImageView()->superview(), cell);
  // The item still refers to the same album, so changing the count and filling the cell again is
  // enough; a count of 0 hides the label instead of showing a zero.
  album->setLikesCount(0);
  cell->setItem(item);
  EXPECT_TRUE(cell->likesCountLabel()->isHidden());
}

TEST_F(ImageRowsTest, SeparatorHeaderIconAndImageRows) {
  auto gap = fill<QVSeparatorCell>(QVSeparatorCellItem::itemWithHeight(20));
  EXPECT_EQ(gap->gapImageView()->frame(), (ui::Rect{0, 0, 320, 20}));
  // Being the first subview puts the gap image at the back, so it cannot cover the title.
  EXPECT_EQ(gap->subviews().front(), gap->gapImageView()) << "behind everything";
  EXPECT_EQ(gap->defaultTitleLabel()->text(), "");
  EXPECT_TRUE(gap->separatorLineImageView()->isHidden());
  auto titled = fill<QVSeparatorCell>(QVSeparatorCellItem::itemWithHeightTitle(40, std::string("更多")));
  EXPECT_EQ(titled->defaultTitleLabel()->frame().origin, (ui::Point{16, 15}));
  EXPECT_EQ(titled->defaultTitleLabel()->text(), "更多");

  auto header = fill<QVSectionHeaderCell>(std::make_shared<QVSectionHeaderCellItem>(std::string("最近")));
  // Starts 10 points in and runs to the right edge: 320 - 10 = 310.
  EXPECT_EQ(header->defaultTitleLabel()->frame(), (ui::Rect{10, 0, 310, 34}));

  auto icon =
      fill<QVIconLabelCell>(std::make_shared<QVIconLabelCellItem>(std::string("相册"), std::string("th_arrow_red_14")));
  // The image view is as tall as the row, and its right edge, 15 + 30 = 45, is where the title
  // begins.
  EXPECT_EQ(icon->defaultImageView()->frame(), (ui::Rect{15, 0, 30, 80}));
  EXPECT_EQ(icon->defaultTitleLabel()->frame().origin.x, 45);
  EXPECT_NE(icon->defaultImageView()->image(), nullptr);

  // This item is given a theme name in place of an image name, and the check below finds that name
  // on the image view.
  auto single = std::make_shared<QVSingleImageCellItem>("|Root|TableView|TickAccessoryImageViewNone", 0);
  auto singleCell = fill<QVSingleImageCell>(single);
  EXPECT_EQ(singleCell->defaultImageView()->frame(), (ui::Rect{0, 0, 320, 50}));
  EXPECT_EQ(UIViewTheme::themeType(*singleCell->defaultImageView()), "|Root|TableView|TickAccessoryImageViewNone");

  auto web = std::make_shared<QVTImageCellItem>();
  web->setRawObject(fnd::Value("http://127.0.0.1:1/x.jpg"));
  // Hiding affects only the view: the address is still passed on, so loading goes ahead while the
  // row shows no image.
  web->setImageHidden(true);
  auto webCell = fill<QVTImageCell>(web);
  EXPECT_TRUE(webCell->myImageView()->isHidden()) << "hidden, still loading";
  EXPECT_EQ(webCell->myImageView()->imageUrl().value_or(""), "http://127.0.0.1:1/x.jpg");
}

TEST_F(ImageRowsTest, PagerRowReportsSameAndAnotherTab) {
  auto d = std::make_shared<RecordingListDelegate>();
  auto item = std::make_shared<QVViewPagerCellItem>();
  // The tab titles travel as an array in the raw object. There are two, so the current index of 1
  // set below is the last valid one.
  item->setRawObject(fnd::Value(fnd::Array{fnd::Value("帖子"), fnd::Value("相册")}));
  item->setCurrentIndex(1);
  item->setShowAlbumNewView(true);
  d->add(item);
  auto table = FWTableView::make<FWListTableView>(window->bounds());
  table->setFwDelegate(d);
  show(table);
  auto cell = std::dynamic_pointer_cast<QVViewPagerCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(item->cellHeight(), 50);
  EXPECT_FALSE(item->selectable());
  EXPECT_EQ(cell->viewPager()->frame(), (ui::Rect{0, 0, 320, 50}));
  // The strip and the cell each keep an index, and both must start from the item's choice, or the
  // first tap would be judged against the wrong tab.
  EXPECT_EQ(cell->viewPager()->activeTabIndex(), 1u);
  EXPECT_EQ(cell->lastSelectedIndex(), 1u);
  EXPECT_FALSE(cell->albumNewView()->isHidden());
  // With clipping off, content that reaches beyond the row's bounds is still drawn.
  EXPECT_FALSE(cell->clipsToBounds());
  // The two parts combine to 0x110003. The result for (0, true) below differs from it by a single
  // bit, 0x200000.
  EXPECT_EQ(cell->viewPager()->displayOption(), 0x110001u | 0x2u);
  EXPECT_EQ(QVViewPagerCell::displayOptionForItem(1, false), 0x100103u);
  EXPECT_EQ(QVViewPagerCell::displayOptionForItem(0, true), 0x310003u);

  // Starting from tab 1, selecting 1 is the same tab, 0 is another, and 0 once more is the same
  // again, since each selection becomes the new reference.
  cell->viewPager()->selectTabAtIndex(1);
  cell->viewPager()->selectTabAtIndex(0);
  cell->viewPager()->selectTabAtIndex(0);
  // The whole list is compared, so it also shows that setting the starting tab while the row was
  // configured reported nothing.
  EXPECT_EQ(d->selectors,
            (std::vector<std::string>{"viewPagerCellSameTabTappedWithInfo:", "viewPagerCellAnotherTabTappedWithInfo:",
                                      "viewPagerCellSameTabTappedWithInfo:"}));
  // Guards the access to the first entry. The info passed with a tap carries the strip itself, so
  // the receiver can ask it for the active tab.
  ASSERT_FALSE(d->infos.empty());
  EXPECT_EQ(d->infos[0]["FWTableControl"].object(), cell->viewPager());
}
