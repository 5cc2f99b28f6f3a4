// Block rows of the second list family: cell classes from item class names,
// the factories, the cell fill rules, the standard rows, and the data sources'
// forgiving operations and trimming.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/JXBaseCell.h"
#include "Class/RUXI-Common/Lists/JXButtonCellItem.h"
#include "Class/RUXI-Common/Lists/JXEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/JXGroupHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/JXSingleImageViewCell.h"
#include "Class/RUXI-Common/Lists/JXSingleImageViewCellItem.h"
#include "Class/RUXI-Common/Lists/QVEmptyCell.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "Class/RUXI-Common/Lists/QVPlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVTransparentCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"
#include "tests/Class/SecondFamilyLists/ListsTestSupport.h"

namespace liststest {
RUXI_HJ_CELL_LINK(CountingImageCell)
}  // namespace liststest

using namespace liststest;

namespace {

// An item whose name, less "Item", names no cell class.
class QVNamelessRowItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVNamelessRowItem, QVHJBaseCellItem)
};

// Another item drawn by the empty row's cell, under its own identifier.
class SecondEmptyRowItem : public QVEmptyCellItem {
 public:
  RUXI_CLASS(SecondEmptyRowItem, QVEmptyCellItem)
  void initSettings() override {
    // The base settings run first, so the cell class set on the next line is the one that holds.
    // The reuse identifier is not touched and stays this item's own class name.
    QVEmptyCellItem::initSettings();
    setCellClass("QVEmptyCell");
  }
};

using BlockRowsTest = uikittest::UIKitTest;

// Stands in for the table view. Without a cell it makes one from the item's class, style and
// identifier, and with one it refills that cell as a table would on reuse. The result is null when
// the cell is not a QVHJBaseCell, so callers assert on it before going on.
std::shared_ptr<QVHJBaseCell> fill(const std::shared_ptr<QVHJBaseCellItem>& item,
                                   std::shared_ptr<ui::TableViewCell> cell = nullptr) {
  if (!cell) cell = QVHJBaseCell::makeCell(item->cellClass(), item->cellStyle(), item->cellIdentifier());
  auto hj = std::dynamic_pointer_cast<QVHJBaseCell>(cell);
  if (hj) hj->setValuesWithCellItem(item);
  return hj;
}

}  // namespace

// The expected cell name is the item's class name less "Item": QVMoreCellItem gives "QVMoreCell".
// QVNamelessRowItem would give "QVNamelessRow", which is no cell class, so its name comes back
// empty. SecondEmptyRowItem names its cell itself and so shares QVEmptyCell while keeping a
// separate identifier.
TEST_F(BlockRowsTest, ItemsNameTheirCellsAndIdentifiersByClassName) {
  struct Case {
    QVHJBaseCellItem::ItemRef item;
    std::string cell, identifier;
    // An optional row is one that trimming may drop from the ends of a list. It is independent of
    // selectable: the two empty rows are optional and can still be selected.
    bool optional, selectable;
  };
  const Case cases[] = {
      {QVHJBaseCellItem::cellItem(), "QVHJBaseCell", "QVHJBaseCellItem", false, true},
      {QVHJBaseCellItem::cellItem<QVEmptyCellItem>(), "QVEmptyCell", "QVEmptyCellItem", true, true},
      {QVHJBaseCellItem::cellItem<QVMoreCellItem>(), "QVMoreCell", "QVMoreCellItem", true, false},
      {QVHJBaseCellItem::cellItem<QVLoadingCellItem>(), "QVLoadingCell", "QVLoadingCellItem", true, false},
      {QVHJBaseCellItem::cellItem<QVPlaceholderCellItem>(), "QVPlaceholderCell", "QVPlaceholderCellItem", true, false},
      {QVHJBaseCellItem::cellItem<QVTransparentCellItem>(), "QVTransparentCell", "QVTransparentCellItem", true, false},
      {QVHJBaseCellItem::cellItem<JXEmptyCellItem>(), "JXEmptyCell", "JXEmptyCellItem", true, true},
      {QVHJBaseCellItem::cellItem<QVNamelessRowItem>(), "", "QVNamelessRowItem", false, true},
      {QVHJBaseCellItem::cellItem<SecondEmptyRowItem>(), "QVEmptyCell", "SecondEmptyRowItem", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(c.cell, c.item->cellClass());
    EXPECT_EQ(c.identifier, c.item->cellIdentifier());
    EXPECT_EQ(c.optional, c.item->isOptional());
    EXPECT_EQ(c.selectable, c.item->selectable());
    // The height does not depend on the kind of row; 44 points is the start value for all the
    // items in the table above.
    EXPECT_EQ(44, c.item->cellHeight());
  }
  auto plain = QVHJBaseCellItem::cellItem();
  // These are raw platform numbers: style 0 is the default style, accessory 1 the disclosure
  // indicator and selection style 2 gray. The fill test below sees the same values on the cell as
  // enum members.
  EXPECT_EQ(0, plain->cellStyle());
  EXPECT_EQ(1, plain->cellAccessoryType());
  EXPECT_EQ(2, plain->cellSelectionStyle());
  EXPECT_TRUE(plain->userInteractionEnabled());
  EXPECT_FALSE(QVHJBaseCellItem::cellItem<QVTransparentCellItem>()->userInteractionEnabled());

  // The factory builds the class given as template argument, not the base class it is called on.
  // Passing a detail text also moves the style from 0 to 1, a style that has a detail label to
  // show it.
  auto detail = QVHJBaseCellItem::cellItemWithTitleDetailImageName<QVMoreCellItem>("t", "d", "i");
  EXPECT_EQ("QVMoreCellItem", detail->className());
  EXPECT_EQ(1, detail->cellStyle());
  EXPECT_EQ("d", detail->detailLabelText());
  auto fake = QVHJBaseCellItem::fakeCellItem();
  EXPECT_EQ("Title", fake->textLabelText());
  EXPECT_EQ(70, QVHJBaseCellItem::cellItemWithHeight<JXSingleImageViewCellItem>(70)->cellHeight());
  // Numbers the server or the screen never set stay at -1.
  EXPECT_EQ(-1, QVHJBaseCellItem::cellItem<JXButtonCellItem>()->buttonType());
  EXPECT_EQ(-1, QVHJBaseCellItem::cellItem<JXSingleImageViewCellItem>()->imageHeight());
  EXPECT_EQ("这里什么都没有", QVHJBaseCellItem::cellItem<QVEmptyCellItem>()->tip());
}

// One cell is filled three times in a row, so each block of expectations depends on what the
// earlier fills left behind. Keep the order when adding a case.
TEST_F(BlockRowsTest, FillingACellFollowsTheItemsFlags) {
  auto first = QVHJBaseCellItem::cellItemWithTitleDetailImageName("A", "a", "common_empty");
  // The flag matters on the first fill of a cell. The later items here do not set it, and the cell
  // is still expected to be white.
  first->setDefaultWhiteBgColor(true);
  int layouts = 0;
  first->setCellLayoutBlock([&](QVHJBaseCell&) { ++layouts; });
  auto cell = fill(first);
  ASSERT_TRUE(cell);
  // The first fill clears this mark, which is how a cell tells its first item from the ones that
  // follow on reuse.
  EXPECT_FALSE(cell->isFirstAssignValues());
  EXPECT_EQ("A", cell->textLabel()->text());
  EXPECT_TRUE(cell->imageView()->image());
  cell->layoutIfNeeded();
  // The fill just hands the block to the cell; it is the layout pass that runs it.
  EXPECT_EQ(1, layouts);

  // Story-board and static cells keep what the cell shows.
  auto keep = QVHJBaseCellItem::cellItemWithTitle("B");
  keep->setStoryBoadCell(true);
  keep->setStaticContentCell(true);
  // Accessory and selection style are set to 0 so that they differ from what the cell already
  // shows. If the fill wrote them, the disclosure indicator and the gray style expected below
  // would be gone.
  keep->setCellAccessoryType(0);
  keep->setCellSelectionStyle(0);
  fill(keep, cell);
  EXPECT_EQ("A", cell->textLabel()->text());
  EXPECT_TRUE(cell->imageView()->image());
  EXPECT_EQ(ui::TableViewCellAccessoryType::DisclosureIndicator, cell->accessoryType());
  EXPECT_EQ(ui::TableViewCellSelectionStyle::Gray, cell->selectionStyle());
  // The first item decided the background; the last one's layout block (none) holds.
  EXPECT_TRUE(ui::Color::whiteColor()->isEqual(*cell->backgroundColor()));
  // The cell must be marked first, because layoutIfNeeded does nothing on a clean view. Without
  // this the count would stay at 1 even if the first item's block were still attached.
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  EXPECT_EQ(1, layouts);

  // An ordinary item without an image name clears the image left by the first item, so a reused
  // cell does not show a stale picture.
  auto plain = QVHJBaseCellItem::cellItemWithTitle("C");
  fill(plain, cell);
  EXPECT_EQ("C", cell->textLabel()->text());
  EXPECT_FALSE(cell->imageView()->image());
  EXPECT_EQ(ui::TableViewCellAccessoryType::DisclosureIndicator, cell->accessoryType());
  EXPECT_TRUE(ui::Color::whiteColor()->isEqual(*cell->backgroundColor()));

  // A new cell whose first item does not ask for white gets a clear background, the other outcome
  // of the first-fill rule.
  auto clearFirst = fill(QVHJBaseCellItem::cellItem());
  EXPECT_TRUE(ui::Color::clearColor()->isEqual(*clearFirst->backgroundColor()));
}

// The image name has three states: not set leaves the image alone, an empty string chooses the
// standard image, and the change back to not set must not remove it. All three are run on the same
// cell.
TEST_F(BlockRowsTest, EmptyRowsShowTheirTipAndTheStandardImageForAnEmptyName) {
  auto empty = QVHJBaseCellItem::cellItem<QVEmptyCellItem>();
  auto cell = std::dynamic_pointer_cast<QVEmptyCell>(fill(empty));
  ASSERT_TRUE(cell);
  EXPECT_EQ("这里什么都没有", cell->tipLabel()->text());
  EXPECT_FALSE(cell->tipImageView()->image());
  empty->setTipImageViewName(std::string());
  fill(empty, cell);
  auto standard = ui::Image::imageNamed("common_empty");
  ASSERT_TRUE(standard);
  EXPECT_EQ(standard, cell->tipImageView()->image());
  // The image view takes its width from the image, so its frame has to change together with the
  // image.
  EXPECT_EQ(standard->size().width, cell->tipImageView()->frame().width());
  // nil leaves the image as it was.
  empty->setTipImageViewName(std::nullopt);
  fill(empty, cell);
  EXPECT_EQ(standard, cell->tipImageView()->image());

  // The request-driven lists' empty row: the text alone, centred.
  auto jx = QVHJBaseCellItem::cellItem<JXEmptyCellItem>();
  // The height must be set before the fill, which places the label by it. In a row 400 high the
  // middle is at 200, so a centred label less than 100 high starts below 150. Its centre x of 160
  // is half of the 320 point width.
  jx->setCellHeight(400);
  auto jxCell = std::dynamic_pointer_cast<QVEmptyCell>(fill(jx));
  ASSERT_TRUE(jxCell);
  EXPECT_TRUE(jxCell->tipImageView()->isHidden());
  EXPECT_DOUBLE_EQ(160, jxCell->tipLabel()->center().x);
  EXPECT_GT(jxCell->tipLabel()->frame().y(), 150);
}

TEST_F(BlockRowsTest, PublishingRowsSeparatorsAndImages) {
  auto fat = QVHJBaseCellItem::cellItemWithHeight<JXSingleImageViewCellItem>(80);
  fat->setSeperatorLineFat(true);
  fat->setSeperatorLineHidden(false);
  auto cell = std::dynamic_pointer_cast<JXSingleImageViewCell>(fill(fat));
  ASSERT_TRUE(cell);
  EXPECT_EQ(4, cell->seperatorLine()->frame().height());
  // The separator lies inside the row at its lower edge: 4 points thick in a row of 80, it starts
  // at y 76.
  EXPECT_EQ(80, cell->seperatorLine()->frame().y() + 4);
  EXPECT_EQ(10, cell->seperatorLine()->frame().x());
  // No image was given to the item, so the placeholder picture is shown.
  EXPECT_EQ(ui::Image::imageNamed("topic_banner"), cell->singleImageView()->image());
  EXPECT_TRUE(cell->operationContainerView()->isHidden());  // not swipable
  // The container has its width even while hidden. The same 70 points are how far an opened row's
  // content moves in the swipe test of the table.
  EXPECT_EQ(70, cell->operationContainerView()->frame().width());

  // A reused cell keeps the thickness of its first item.
  auto thin = QVHJBaseCellItem::cellItem<JXSingleImageViewCellItem>();
  // This item does not ask for a fat line. The refill still applies its hidden separator and its
  // image height, so the view below the image starts at y 30, while the thickness stays at 4.
  thin->setImageHeight(30);
  fill(thin, cell);
  EXPECT_EQ(4, cell->seperatorLine()->frame().height());
  EXPECT_TRUE(cell->seperatorLine()->isHidden());
  EXPECT_EQ(30, cell->bottomSepareateView()->frame().y());

  auto header = JXGroupHeaderCellItem::groupHeaderCellItemForModifyInfoWithTitle("Name");
  EXPECT_EQ(35, header->cellHeight());
  auto headerCell = std::dynamic_pointer_cast<JXBaseCell>(fill(header));
  ASSERT_TRUE(headerCell);
  // There is no table here to display the row, so the block is called by hand, with an empty index
  // path and no owner. It changes the separator settings, and the layout pass forced after it
  // moves the line to the full width.
  header->cellWillDisplayBlock()(header, headerCell, {}, nullptr);
  headerCell->setNeedsLayout();
  headerCell->layoutIfNeeded();
  EXPECT_FALSE(headerCell->seperatorLine()->isHidden());
  EXPECT_EQ(0, headerCell->seperatorLine()->frame().x());
  EXPECT_EQ(headerCell->frame().width(), headerCell->seperatorLine()->frame().width());
  EXPECT_EQ(10, headerCell->textLabel()->frame().x());
}

// Trimming works inward from each end and stops at the first row that is not optional. For
// {loading, a, b, more, empty} it drops loading at the front and stops at a, then drops empty and
// more at the back and stops at b. A spacer between a and b is not reached.
TEST_F(BlockRowsTest, TrimmingRemovesOptionalRowsFromBothEnds) {
  auto a = QVHJBaseCellItem::cellItemWithTitle("A");
  auto b = QVHJBaseCellItem::cellItemWithTitle("B");
  auto loading = QVHJBaseCellItem::cellItem<QVLoadingCellItem>();
  auto more = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
  auto empty = QVHJBaseCellItem::cellItem<QVEmptyCellItem>();
  auto spacer = QVHJBaseCellItem::cellItem<QVTransparentCellItem>();
  using Rows = std::vector<QVHJBaseCellItem::ItemRef>;
  struct Case {
    const char* name;
    Rows before, after;
    bool exceptMore;
  };
  const Case cases[] = {
      {"furniture at both ends", {loading, a, b, more, empty}, {a, b}, false},
      {"only furniture", {loading, more, empty}, {}, false},
      {"furniture between content stays", {a, spacer, b}, {a, spacer, b}, false},
      {"keep the load-more row", {a, more, empty}, {a, more}, true},
      {"keep a top load-more row", {more, a, empty}, {more, a}, true},
      {"empty list", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVHJDataSource list;
    list.addCellItems(c.before);
    if (c.exceptMore) {
      // Rows of the class given here count as content even though they are optional. In {a, more,
      // empty} the empty row goes and the load-more row stays.
      list.trimExcept<QVMoreCellItem>();
    } else {
      list.trim();
    }
    EXPECT_EQ(c.after, list.cellItems());
  }
}

TEST_F(BlockRowsTest, DataSourceOperationsAreForgiving) {
  auto rows = titledRows(2, 30);
  auto x = QVHJBaseCellItem::cellItemWithTitle("X");
  // This row keeps the default height of 44, unlike the two titled rows of 30, which makes the sum
  // of the heights further down tell them apart.
  auto y = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
  QVHJDataSource list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(list.topCellItem());
  EXPECT_EQ(0, list.totalCellHeiht());
  // A null item is dropped, as the count of 2 after the next call shows.
  list.addCellItem(nullptr);
  list.extendCellItems(rows);
  EXPECT_EQ(2u, list.cellItemsCount());
  EXPECT_EQ(nullptr, list.cellItemForRow(2));
  EXPECT_EQ(nullptr, list.cellItemForIndexPath(ui::IndexPath::forRow(5, 3)));
  // The list has a single section, so the section number is ignored: row 1 of section 7 is
  // rows[1]. The lookup before it fails because of row 5, not because of section 3.
  EXPECT_EQ(rows[1], list.cellItemForIndexPath(ui::IndexPath::forRow(1, 7)));
  EXPECT_EQ(QVHJDataSource::kNotFound, list.rowIndexForCellItem(x));
  // The value for "not found" is the largest signed 64-bit number held in an unsigned type.
  // Compare with the constant and not with -1.
  EXPECT_EQ(uint64_t{INT64_MAX}, QVHJDataSource::kNotFound);

  list.insertCellItem(x, 4);  // two past the end: nothing
  EXPECT_EQ(2u, list.cellItemsCount());
  list.insertCellItem(x, 2);  // one past the end: appends
  EXPECT_EQ(x, list.lastCellItem());
  // With three rows the last valid index is 2, so removing index 3 leaves the list alone.
  list.removeCellItemAtIndex(3);
  EXPECT_EQ(3u, list.cellItemsCount());
  // The block goes in front in the order given. Item x is now in the list twice, at 1 and at 4,
  // which the removal below relies on.
  list.insertTopCellItems({y, x});
  EXPECT_EQ((std::vector<QVHJBaseCellItem::ItemRef>{y, x, rows[0], rows[1], x}), list.cellItems());
  // The class search accepts derived classes, so asking for the base class finds the load-more row
  // y at the top.
  EXPECT_EQ(y, list.firstCellItemForClass<QVHJBaseCellItem>());
  EXPECT_EQ(y, list.lastCellItemForClass<QVMoreCellItem>());
  EXPECT_FALSE(list.lastCellItemForClass<QVEmptyCellItem>());
  list.removeCellItem(x);  // every occurrence
  EXPECT_EQ(3u, list.cellItemsCount());
  // Both copies of x are gone and the row moved up from index 2 to 1, behind y.
  EXPECT_EQ(1u, list.rowIndexForCellItem(rows[0]));
  EXPECT_EQ(44 + 30 + 30, list.totalCellHeiht());
  list.removeCellItems({y, rows[1]});
  EXPECT_EQ(1u, list.cellItemsCount());
  list.clear();
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(BlockRowsTest, SectionsReportHeightsByOrientation) {
  auto bare = QVSectionDataSource::sectionDataSourceWithoutHeader();
  auto titled = QVSectionDataSource::sectionDataSourceWithHeader("Friends");
  // Without a header both heights are zero in either orientation, so the table reserves no space
  // for the section.
  for (bool portrait : {true, false}) {
    bare->setPortrait(portrait);
    EXPECT_EQ(0, bare->headerHeight());
    EXPECT_EQ(0, bare->footerHeight());
  }
  EXPECT_EQ(40, titled->headerHeight());
  EXPECT_EQ(0, titled->footerHeight());
  // Setting landscape values does not change the orientation. They are reported once
  // setPortrait(false) has been called, when the header goes from 40 to 30.
  titled->setHeaderHeightLandscape(30);
  titled->setFooterHeightLandscape(12);
  titled->setPortrait(false);
  EXPECT_EQ(30, titled->headerHeight());
  EXPECT_EQ(12, titled->footerHeight());

  // The section takes loosely typed values and keeps those that hold a cell item. A plain base
  // item, an empty value and a string in place of an array are all dropped without an error.
  titled->addCellItem(fnd::Value(std::make_shared<QVHJBaseItem>()));
  titled->addCellItem(fnd::Value());
  titled->addCellItems(fnd::Value("not an array"));
  EXPECT_EQ(0, titled->count());
  titled->addCellItem(fnd::Value(QVHJBaseCellItem::cellItem()));
  // An array is filtered entry by entry: the number 7 is skipped and the cell item beside it is
  // kept, so the count goes from 1 to 2.
  titled->addCellItems(fnd::Value::array({fnd::Value(QVHJBaseCellItem::cellItem()), fnd::Value(7)}));
  EXPECT_EQ(2, titled->count());
}
