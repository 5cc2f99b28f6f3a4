// Character rows (word widths, lines, several rows, taps) and the operation
// grid (entry widths, counts in 万, the followers' badge, separators).
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionViewCell.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/Controllers/RUXI-Common/RXCharacterButton.h"
#include "Class/Controllers/RUXI-Common/RXCharacterItem.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit2b/ControlsTestSupport.h"

using controlstest::ControlsTest;

namespace {
// A type with no font in the theme: the 12-point system font measures (fixed
// metrics: digits 7.2, CJK 12).
constexpr const char* kPlainType = "|Root|NoSuchRowWord";

// Delegate that notes the index of each pressed word in the order the presses arrive, so a test
// can check both which word was reported and that nothing was added later.
class PressLog : public QVCharactersViewDelegate {
 public:
  void charactersViewButtonDidPressedWithIndex(QVCharactersView&, long index) override { pressed.push_back(index); }
  std::vector<long> pressed;
};

// Delegate that answers no when asked whether it handles presses. The view must then drop the
// press without treating it as an error.
class SilentDelegate : public QVCharactersViewDelegate {
 public:
  bool respondsToButtonDidPressed() const override { return false; }
};
}  // namespace

TEST_F(ControlsTest, OneRowOfTwoWordsIsBothWidthsPlusSeven) {
  auto row = std::make_shared<QVCharactersView>(ui::Rect{0, 0, 300, 20}, 3);
  // Set before the values are given, since that call is what sizes and places the lines.
  row->lineHeight = 10;
  row->setValuesWithCharacters(
      {QVUICharacter::withTitle("12", kPlainType, 0), QVUICharacter::withTitle("关注", kPlainType, 0)});
  // ceil(14.4) + 15 = 30 and 24 + 15 = 39.
  EXPECT_EQ(row->buttonWithIndex(0)->frame(), (ui::Rect{0, 0, 30, 20}));
  // The second word starts 7 points after the first: 30 + 7 = 37.
  EXPECT_EQ(row->buttonWithIndex(1)->frame(), (ui::Rect{37, 0, 39, 20}));
  // The line before word 1 sits in the middle of that gap, 3 points free, 1 for the line and 3
  // free, so x = 30 + 3. Its height of 10 is centred in the row: (20 - 10) / 2 = 5.
  EXPECT_EQ(row->lineImageViewWithIndex(1)->frame(), (ui::Rect{33, 5, 1, 10}));
  EXPECT_FALSE(row->lineImageViewWithIndex(1)->isHidden());
  // The row was made for three words. A place with no word is hidden together with its line and
  // adds nothing to the width.
  EXPECT_TRUE(row->buttonWithIndex(2)->isHidden());
  EXPECT_TRUE(row->lineImageViewWithIndex(2)->isHidden());
  // 30 + 7 + 39 = 76: the row shrinks from the 300 points it was given to its content.
  EXPECT_EQ(row->frame().width(), 76);
  EXPECT_TRUE(row->buttonWithIndex(0)->alignmentLeft());  // the first word of the row
  EXPECT_FALSE(row->buttonWithIndex(1)->alignmentLeft());

  // Fixed and maximum widths; an empty array hides everything.
  auto fixed = QVUICharacter::withTitleFixedWidth("关注", kPlainType, 0, 50);
  fixed->maxWidth = 40;
  auto uncut = QVUICharacter::withTitle("很长很长很长很长很长", kPlainType, 0);
  row->setValuesWithCharacters({fixed, uncut});
  // The maximum wins over the fixed width: 50 is asked for and 40 is given.
  EXPECT_EQ(row->buttonWithIndex(0)->frame().width(), 40);
  // Ten characters of 12 points plus 15 make 135. Without a maximum the word is not shortened.
  EXPECT_EQ(row->buttonWithIndex(1)->frame().width(), 135);
  row->setValuesWithCharacters({});
  EXPECT_EQ(row->frame().width(), 0);
  // The views are hidden, not removed, so the row can be filled again, as it is just below.
  for (const auto& v : row->subviews()) EXPECT_TRUE(v->isHidden());
  // Zero-high lines are present all the same.
  row->lineHeight = 0;
  row->setValuesWithCharacters(
      {QVUICharacter::withCount(3, kPlainType, 0), QVUICharacter::withCount(4, kPlainType, 0)});
  EXPECT_FALSE(row->lineImageViewWithIndex(1)->isHidden());
  // A line height of 0 is not taken as "no line": the view stays shown and merely has no height.
  EXPECT_EQ(row->lineImageViewWithIndex(1)->frame().height(), 0);
  EXPECT_EQ(row->buttonWithIndex(0)->titleForState(ui::ControlState::Normal), "3");
}

TEST_F(ControlsTest, SeveralRowsShareTheHeightAndNumberTheirWordsOn) {
  // More than ten words: buttons and lines never collide.
  auto rows = std::make_shared<QVCharactersView>(ui::Rect{0, 0, 320, 100}, 12);
  rows->topMargin = 5;
  auto words = [](int n) {
    QVCharactersView::Row r;
    // Each word is one character wide: 12 + 15 = 27 points.
    for (int i = 0; i < n; ++i) r.push_back(QVUICharacter::withTitle("词", kPlainType, 0));
    return r;
  };
  rows->setValuesWithCharacterRows({words(2), words(5), words(5)});
  // The top margin is kept free at the bottom too: (100 - 2 * 5) / 3 = 30.
  EXPECT_EQ(rows->oneLineHeight, 30);
  EXPECT_EQ(rows->buttonWithIndex(0)->frame().y(), 5);
  // Indexes run on across rows. The first row holds 0 and 1, so 2 opens the second row, at 5 + 30.
  EXPECT_EQ(rows->buttonWithIndex(2)->frame().y(), 35);
  // The last word, in the third row: 5 + 2 * 30 = 65.
  EXPECT_EQ(rows->buttonWithIndex(11)->frame().y(), 65);
  EXPECT_FALSE(rows->buttonWithIndex(11)->isHidden());
  // Twelve words need one line fewer than words, counted for the whole view and not per row.
  EXPECT_EQ(rows->lineViewArray().size(), 11u);
  // The widest row: five words of 27 with 7 between them.
  EXPECT_EQ(rows->frame().width(), 5 * 27 + 4 * 7);

  auto log = std::make_shared<PressLog>();
  rows->setDelegate(log);
  // Moves the view to its place in the window but keeps the width it worked out for its words.
  rows->setFrame({0, 100, rows->frame().width(), 100});
  window->addSubview(rows);
  ui::TestDriver::settle();
  driver->tapView(*rows->buttonWithIndex(4));  // the third word of the second row
  ASSERT_EQ(log->pressed, std::vector<long>{4});
  auto silent = std::make_shared<SilentDelegate>();
  rows->setDelegate(silent);
  driver->tapView(*rows->buttonWithIndex(0));
  rows->setDelegate(nullptr);
  driver->tapView(*rows->buttonWithIndex(0));
  // Neither the delegate that declines presses nor a null delegate may lead to a call, so the log
  // still holds only the first press.
  EXPECT_EQ(log->pressed.size(), 1u);
}

TEST_F(ControlsTest, WordButtonsTakeTheirTouchAreaAndGreyLines) {
  auto row = std::make_shared<QVCharactersView>(ui::Rect{0, 0, 300, 40}, 2);
  auto tall = QVUICharacter::withTitle("赞", kPlainType, 20);
  auto offset = QVUICharacter::withTitle("评", kPlainType, 0);
  offset->touchOffSetTop = 4;
  row->seperationLineColorIsGray = true;
  row->setValuesWithCharacters({tall, offset});
  // A word of height 20 is centred in the 40-point row: (40 - 20) / 2 = 10.
  EXPECT_EQ(row->buttonWithIndex(0)->frame(), (ui::Rect{0, 10, 27, 20}));
  // Negative insets enlarge the touch area, here by 10 above and 10 below, so the whole height of
  // the row reacts.
  EXPECT_EQ(row->buttonWithIndex(0)->hitTestEdgeInsets(), (ui::EdgeInsets{-10, 0, -10, 0}));
  // A word of height 0 keeps the previous word's height.
  EXPECT_EQ(row->buttonWithIndex(1)->frame().height(), 20);
  // A touch offset of its own replaces that symmetrical growth: 4 points more at the top and none
  // at the bottom.
  EXPECT_EQ(row->buttonWithIndex(1)->hitTestEdgeInsets(), (ui::EdgeInsets{-4, 0, 0, 0}));
  EXPECT_TRUE(ui::colorsEqual(row->lineImageViewWithIndex(1)->backgroundColor(), ui::Color::grayColor()));
  // A grey line is a plain background colour, so no line image may be left on the view.
  EXPECT_FALSE(row->lineImageViewWithIndex(1)->image());

  auto item = std::make_shared<RXCharacterItem>("更多", kPlainType);
  item->hidenUnderline = false;
  auto button = std::make_shared<RXCharacterButton>(ui::Rect{0, 0, 60, 30});
  // Hidden on purpose, to show that updating with an item makes the button visible again.
  button->setHidden(true);
  button->updateWithCharacterItem(item);
  button->layoutIfNeeded();
  EXPECT_FALSE(button->isHidden());
  EXPECT_FALSE(button->underlineImageView()->isHidden());
  // The underline is 1 point high at the bottom, y = 30 - 1, and 1 point narrower than the button.
  EXPECT_EQ(button->underlineImageView()->frame(), (ui::Rect{-0.5, 29, 59, 1}));
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "更多");
}

TEST_F(ControlsTest, OperationGridCountsAndCaptions) {
  struct Case {
    const char* count;
    const char* shown;
  };
  // Below 10000 the number is shown as it is. From there on it is divided by 10000 and rounded to
  // one decimal, so 12345 gives 1.2 and 25600 gives 2.6, and a zero decimal is left out. Empty
  // text and text that is no number both show 0.
  for (const Case& c : {Case{"9999", "9999"}, Case{"10000", "1万"}, Case{"12345", "1.2万"}, Case{"25600", "2.6万"},
                        Case{"20000", "2万"}, Case{"", "0"}, Case{"abc", "0"}, Case{"0", "0"}, Case{"100000", "10万"}})
    EXPECT_EQ(QVOperationCollectionViewCell::numberText(c.count), c.shown) << c.count;
  // The position in this list is the type number, so the order matters; types 1 and 6 share a
  // caption.
  const char* captions[] = {"Ruxi", "关注", "粉丝", "播放", "随便听听", "停止", "关注", "设置", "签到", "已签到"};
  for (uint64_t t = 0; t < 10; ++t)
    EXPECT_EQ(QVOperationCollectionCellItem::itemWithTitle("1", t)->subTitle, captions[t]);
  auto item = QVOperationCollectionCellItem::itemWithTitle("1", 2);
  // A number outside the ten known types is stored as given but leaves the caption of type 2 in
  // place.
  item->setType(42);
  EXPECT_EQ(item->type(), 42u);
  EXPECT_EQ(item->subTitle, "粉丝");
  EXPECT_TRUE(item->showSplit);
}

TEST_F(ControlsTest, OperationGridLaysOutEntriesBadgesAndSeparators) {
  auto grid = std::make_shared<QVOperationCollectionView>(ui::Rect{0, 100, 320, 60}, 3);
  auto layout = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(grid->collectionView()->collectionViewLayout());
  ASSERT_TRUE(layout);
  // 320 / 3 is rounded down to 106, so three entries never need more than the width of the grid.
  EXPECT_EQ(layout->itemSize(), (ui::Size{106, 60}));
  window->addSubview(grid);
  auto followers = QVOperationCollectionCellItem::itemWithTitle("25600", 2);
  followers->badageString = "150";
  auto following = QVOperationCollectionCellItem::itemWithTitle("12", 1);
  following->badageString = "3";
  auto checkIn = QVOperationCollectionCellItem::itemWithImageName("navi_addruxi_add", 8);
  auto last = QVOperationCollectionCellItem::itemWithTitle("7", 3);
  // The grid was made for three entries, but four are loaded: the width now follows the list, 320
  // / 4 = 80.
  grid->reloadWithItems({following, followers, checkIn, last});
  ui::TestDriver::settle();
  // Fetched again instead of reusing the earlier pointer, so the check also holds if loading the
  // items installed another layout.
  layout = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(grid->collectionView()->collectionViewLayout());
  EXPECT_EQ(layout->itemSize(), (ui::Size{80, 60}));
  auto cell = [&](long i) {
    return std::dynamic_pointer_cast<QVOperationCollectionViewCell>(
        grid->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0)));
  };
  // The cast gives null when there is no such cell. Checking the last entry first stops the test
  // before the lines below use a null pointer.
  ASSERT_TRUE(cell(3));
  EXPECT_EQ(cell(1)->frame().x(), 80);
  EXPECT_EQ(cell(1)->titlelabel()->text(), "2.6万");
  // The number ends 2 points above the middle of the 60-point cell and the caption starts 2 points
  // below it, at 32.
  EXPECT_EQ(cell(1)->titlelabel()->frame().maxY(), 28);
  EXPECT_EQ(cell(1)->subtitleLabel()->frame().y(), 32);
  // The followers' badge: capped, kept on the item, 2 points right of the number.
  EXPECT_FALSE(cell(1)->badageView()->isHidden());
  // The capped text is written back to the item, so the caller's 150 is gone after loading.
  EXPECT_EQ(followers->badageString, "99+");
  EXPECT_EQ(cell(1)->badageView()->text(), "99+");
  EXPECT_GT(cell(1)->badageView()->frame().x(), 42);
  EXPECT_EQ(cell(1)->badageView()->frame().maxY(), cell(1)->titlelabel()->frame().midY());
  EXPECT_TRUE(cell(0)->badageView()->isHidden());  // another type never shows one
  // The icon entry: the number hidden, the image's bottom at the middle.
  EXPECT_TRUE(cell(2)->titlelabel()->isHidden());
  EXPECT_EQ(cell(2)->iconImageView()->frame().maxY(), 30);
  // Lines on all but the last.
  EXPECT_FALSE(cell(0)->splitView()->isHidden());
  // The line is half a point wide at the right edge, 80 - 0.5 = 79.5, and leaves 10 points free
  // above and below.
  EXPECT_EQ(cell(0)->splitView()->frame(), (ui::Rect{79.5, 10, 0.5, 40}));
  EXPECT_TRUE(cell(3)->splitView()->isHidden());
  // The missing line is recorded on the item itself: loading changes the objects the caller passed
  // in.
  EXPECT_FALSE(last->showSplit);
  // A shorter list: only its own last entry loses the line.
  grid->reloadWithItems({following, followers});
  ui::TestDriver::settle();
  EXPECT_TRUE(following->showSplit);
  // This item had its line in the longer list and loses it now that it comes last.
  EXPECT_FALSE(followers->showSplit);
  EXPECT_FALSE(cell(0)->splitView()->isHidden());
  EXPECT_TRUE(cell(1)->splitView()->isHidden());

  // Records the types the grid reports; a press carries the entry's type, not its position.
  struct Taps : QVOperationCollectionViewDelegate {
    void qvOperationCollectionViewPressWithType(uint64_t type) override { types.push_back(type); }
    std::vector<uint64_t> types;
  };
  auto taps = std::make_shared<Taps>();
  grid->setDelegate(taps);
  // x 200 falls in the second entry, the followers, so the type reported is 2.
  driver->tap({200, 130});  // two entries of 160
  EXPECT_EQ(taps->types, std::vector<uint64_t>{2});

  grid->setChangeColor(true);
  // An empty list must be accepted although it leaves no width to divide among entries, and the
  // changed background has to show without any cell.
  grid->reloadWithItems({});
  ui::TestDriver::settle();
  EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(ui::colorsEqual(grid->collectionView()->backgroundColor(), UIColorRUXI::ruxiWhiteColor()));
}
