// The operation strip row and the large rows with and without an operation
// area.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultLargeCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultLargeWithOperationCell.h"
#include "Class/RUXI-Common/Lists/QVOperationCell.h"
#include "Class/RUXI-Common/Lists/QVOperationCellItem.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks operation strip rows and large rows by their frames, superviews and the presses they
// hear. Most tests make an item, construct the cell with it and call setItem by hand, then read
// the views back. The press test instead goes through a table in the window, so a tap travels from
// a strip button to the strip's delegate, which is the cell, while the recording list delegate
// must stay silent. Large rows are measured in the coordinates of a sliding container that starts
// at x -40 while closed, so a container x is 40 more than the row x.
class OperationRowsTest : public ListsTest {};

// An operation row of a screen: fills two words and writes down the presses.
class OperationRowsPressingCell : public QVOperationCell {
 public:
  using QVOperationCell::QVOperationCell;
  RUXI_CLASS(OperationRowsPressingCell, QVOperationCell)
  std::vector<long> pressed;
  // The base runs first, and the strip is filled afterwards. Two words go into a strip whose item
  // asks for three operations by default, so indexes 0 and 1 are the ones with a word.
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override {
    QVOperationCell::setItem(item);
    charactersView()->setValuesWithCharacters({QVUICharacter::withTitle("播放", "|Root|NoSuchRowWord", 0),
                                               QVUICharacter::withTitle("关注", "|Root|NoSuchRowWord", 0)});
  }
  // Keeps the indexes in the order of the presses, so a test can check both which button was hit
  // and when.
  void charactersViewButtonDidPressedWithIndex(QVCharactersView&, long index) override { pressed.push_back(index); }
};

// A large row's item as the rows built on it make theirs.
std::shared_ptr<QVRXSwipeCellItem> operationRowsLargeItem(double imageSize) {
  auto item = std::make_shared<QVRXSwipeCellItem>();
  // With the container 410 wide and closed at x -40, its right edge lies at row x 370, beyond the
  // 320-point row.
  item->setCellHeight(100);
  item->setContainerWidth(410);
  item->setContainerheight(100);
  item->setImageSize(imageSize);
  return item;
}

}  // namespace

TEST_F(OperationRowsTest, OperationItemDefaults) {
  QVOperationCellItem item;
  EXPECT_EQ(item.cellHeight(), 50);
  EXPECT_EQ(item.operationCount(), 3);
  EXPECT_FALSE(item.selectable());
  EXPECT_EQ(item.cellSelectionStyle(), 1);
  EXPECT_EQ(item.cellAccessoryType(), 0);
  EXPECT_TRUE(item.showSeperatorLine());
  EXPECT_EQ(item.accessoryThemeUIType(), std::optional<std::string>("")) << "no accessory view";
  EXPECT_EQ(item.titleString(), std::nullopt);
  EXPECT_EQ(item.cellClass().name, "QVOperationCell");
}

// The count has to reach the strip as a number of buttons, with the strip filling the row at the
// item's default height of 50.
TEST_F(OperationRowsTest, OperationCellMakesOneWordPerOperation) {
  struct Case {
    int64_t count;
    unsigned long buttons;
  };
  // Zero and a negative count both end in no buttons. The -2 case matters because maxCount is
  // compared as an unsigned number, where an unclamped -2 would become a huge value.
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{6, 6}, Case{0, 0}, Case{-2, 0}}) {
    auto item = std::make_shared<QVOperationCellItem>();
    // Set before the cell is made, so the constructor and setItem both see the same count.
    item->setOperationCount(c.count);
    auto cell = std::make_shared<QVOperationCell>(item->cellStyle(), item->identifier(), item);
    cell->setItem(item);
    auto strip = cell->charactersView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->maxCount(), c.buttons) << c.count;
    // The index one past the last button gives null instead of failing. For a count of 0 or -2
    // this asks for index 0.
    EXPECT_EQ(strip->buttonWithIndex(static_cast<long>(c.buttons)), nullptr) << c.count;
    if (c.buttons > 0) {
      EXPECT_NE(strip->buttonWithIndex(static_cast<long>(c.buttons) - 1), nullptr) << c.count;
    }
    EXPECT_EQ(strip->frame(), (ui::Rect{0, 0, 320, 50}));
    EXPECT_EQ(strip->superview(), cell) << "on the cell itself";
    EXPECT_FALSE(strip->firstItemAlignmentLeft);
    EXPECT_TRUE(strip->isUserInteractionEnabled());
    EXPECT_EQ(strip->lineHeight, 20);
    // This link is what carries a press to the row: the strip reports to its cell, and a subclass
    // overrides the handler.
    EXPECT_EQ(strip->delegate(), cell);
  }
}

TEST_F(OperationRowsTest, AStripInAListReachesItsCellAndNothingElse) {
  // The class is registered before it is looked up by its name, so that the table can build this
  // cell for the first row.
  FWCellClass::registerNamed<OperationRowsPressingCell>();
  auto d = std::make_shared<RecordingListDelegate>();
  auto pressing = std::make_shared<QVOperationCellItem>();
  pressing->setCellClass(FWCellClass::named("OperationRowsPressingCell"));
  auto plain = std::make_shared<QVOperationCellItem>();
  d->add(pressing);
  d->add(plain);
  auto table = FWTableView::make<FWListTableView>(window->bounds());
  table->setFwDelegate(d);
  show(table);

  auto cell = std::dynamic_pointer_cast<OperationRowsPressingCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "CellOperationRowsPressingCellIdentifier");
  // The second button is tapped first, so the expected list {1, 0} shows that real indexes arrive
  // and not a running count.
  driver->tapView(*cell->charactersView()->buttonWithIndex(1));
  driver->tapView(*cell->charactersView()->buttonWithIndex(0));
  EXPECT_EQ(cell->pressed, (std::vector<long>{1, 0}));

  // The base row answers a press with nothing: no selection, no cell action.
  auto base = std::dynamic_pointer_cast<QVOperationCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(base, nullptr);
  // The button is taken before its word is set and tapped afterwards, so the tap goes to this same
  // object.
  auto word = base->charactersView()->buttonWithIndex(0);
  base->charactersView()->setValuesWithCharacters({QVUICharacter::withTitle("设置", "|Root|NoSuchRowWord", 0)});
  driver->tapView(*word);
  // The log covers both rows, since they share one delegate. front() on an empty vector is no
  // danger here: the message is built only when the check fails, and then the log has an entry.
  EXPECT_TRUE(d->log.empty()) << d->log.front();
  EXPECT_TRUE(d->selectors.empty());
}

TEST_F(OperationRowsTest, LargeRowsBuildTheirViewsInTheSlidingContainer) {
  struct Case {
    double imageSize;
    bool withOperation;
  };
  for (const Case& c : {Case{70, false}, Case{50, false}, Case{70, true}, Case{50, true}}) {
    SCOPED_TRACE(std::to_string(c.imageSize) + (c.withOperation ? " with operation" : ""));
    auto item = operationRowsLargeItem(c.imageSize);
    std::shared_ptr<QVDefaultLargeCell> cell;
    if (c.withOperation) {
      cell = std::make_shared<QVDefaultLargeWithOperationCell>(0, item->identifier(), item);
    } else {
      cell = std::make_shared<QVDefaultLargeCell>(0, item->identifier(), item);
    }
    cell->setItem(item);
    const auto& container = cell->containerView();
    EXPECT_EQ(container->frame().minX(), -40) << "closed";

    // The photo is a square whose x is the 40 hidden points plus a margin of 15.
    EXPECT_EQ(cell->photoImageView()->frame(), (ui::Rect{55, 15, c.imageSize, c.imageSize}));
    EXPECT_EQ(cell->photoImageView()->superview(), container);
    // Container x 55 is 15 points from the row's edge while closed.
    EXPECT_EQ(container->convertRectToView(cell->photoImageView()->frame(), cell.get()).minX(), 15);

    // The operation area takes 40 points from the content. With a 70-point image the content
    // starts at 135 and ends at 295, with a 50-point image it runs from 115 to 275.
    double contentWidth = c.withOperation ? 160 : 200;
    EXPECT_EQ(cell->defaultContentView()->frame(), (ui::Rect{65 + c.imageSize, 15, contentWidth, c.imageSize}));
    EXPECT_EQ(cell->defaultContentView()->superview(), container);
    EXPECT_EQ(cell->contentTitleLabel()->superview(), cell->defaultContentView());
    EXPECT_EQ(cell->contentDetailLabel()->superview(), cell->defaultContentView());
    EXPECT_EQ(cell->contentCharactersView()->superview(), cell->defaultContentView());
    // After setItem the two labels and the small strip are in place in the view tree but still
    // have empty frames; a row built on this one has to position them.
    EXPECT_EQ(cell->contentTitleLabel()->frame(), ui::Rect{});
    EXPECT_EQ(cell->contentDetailLabel()->frame(), ui::Rect{});
    EXPECT_EQ(cell->contentCharactersView()->frame(), ui::Rect{});
    EXPECT_EQ(UIViewTheme::themeType(*cell->contentTitleLabel()), "|Root|TableView|LargeDefault|TitleLabel");
    EXPECT_EQ(UIViewTheme::themeType(*cell->contentDetailLabel()), "|Root|TableView|LargeDefault|DetailLabel");
    EXPECT_EQ(cell->contentCharactersView()->maxCount(), 4u);
    EXPECT_EQ(cell->contentCharactersView()->lineHeight, 10);

    // The cast separates the two kinds of row: a plain large row gives null and skips the checks
    // of the operation area.
    auto operation = std::dynamic_pointer_cast<QVDefaultLargeWithOperationCell>(cell);
    if (!operation) continue;
    const ui::Rect area = operation->defaultOperationView()->frame();
    EXPECT_EQ(operation->defaultOperationView()->superview(), container);
    EXPECT_TRUE(operation->defaultOperationView()->subviews().empty());
    // The area begins where the content ends and takes what is left up to container x 350, which
    // is row x 310. That makes it 55 wide beside a 70-point image (295 to 350) and 75 wide beside
    // a 50-point one (275 to 350).
    EXPECT_EQ(area.minX(), cell->defaultContentView()->frame().maxX());
    EXPECT_EQ(area.minY(), 15);
    EXPECT_EQ(area.height(), c.imageSize);
    // It ends 10 points before the row's right edge while the row is closed.
    EXPECT_EQ(container->convertRectToView(area, cell.get()).maxX(), 310);
  }
}
