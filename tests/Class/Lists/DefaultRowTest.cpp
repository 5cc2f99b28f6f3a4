// The themed default row: accessory choices, separator, highlight, image.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks a themed row by building an item, making a cell from it and reading back the cell's
// views. Each cell comes from cellFor, so what the tests see is the state after both creation and
// a first filling. The item holds the choices, and the cell is filled from it by setItem. The last
// test therefore changes its item first and calls setItem again before it looks at the same cell a
// second time.
class DefaultRowTest : public ListsTest {
 protected:
  // Passes the item twice on purpose: the constructor gets it along with its style and identifier,
  // and setItem then fills the row from it, so an expectation covers both steps together.
  static std::shared_ptr<QVDefaultCell> cellFor(const std::shared_ptr<QVDefaultCellItem>& item) {
    auto cell = std::make_shared<QVDefaultCell>(item->cellStyle(), item->identifier(), item);
    cell->setItem(item);
    return cell;
  }
};

}  // namespace

TEST_F(DefaultRowTest, ItemDefaults) {
  QVDefaultCellItem item(std::string("标题"), std::nullopt, 1, std::nullopt, true);
  EXPECT_EQ(item.cellHeight(), 50);
  EXPECT_EQ(item.imageSize(), 70);
  EXPECT_TRUE(item.showSeperatorLine());
  EXPECT_FALSE(item.showTopShadow());
  EXPECT_EQ(item.cellClass().name, "QVDefaultCell");
  EXPECT_TRUE(item.isRearCell());
  item.setUiType(2);
  // The answer follows the current UI type and is not fixed at construction: changing the type to
  // 2 is enough to turn it off.
  EXPECT_FALSE(item.isRearCell());
}

TEST_F(DefaultRowTest, AccessoryFollowsTheItemsChoice) {
  auto arrow = cellFor(QVDefaultCellItem::initWithTitle(std::string("a")));
  // Compares pointers, so the row must use its own default arrow view and not merely one that
  // looks the same.
  EXPECT_EQ(arrow->accessoryView(), arrow->defaultAccessoryImageView());
  EXPECT_EQ(UIViewTheme::themeType(*arrow->defaultAccessoryImageView()),
            "|Root|TableView|Front|ArrowAccessoryImageView");
  auto none = cellFor(QVDefaultCellItem::initWithTitleImageName(std::string("a"), std::nullopt));
  EXPECT_EQ(none->accessoryView(), nullptr);
  auto themed = cellFor(std::make_shared<QVDefaultCellItem>(std::string("a"), std::nullopt, 0,
                                                            std::string("|Root|TableView|TickAccessoryImageViewNone")));
  // Must stop the test on null, because the size and theme checks below dereference the view.
  ASSERT_NE(themed->accessoryView(), nullptr);
  EXPECT_NE(themed->accessoryView(), themed->defaultAccessoryImageView());
  EXPECT_EQ(themed->accessoryView()->frame().size.width, 20);
  EXPECT_EQ(UIViewTheme::themeType(*themed->accessoryView()), "|Root|TableView|TickAccessoryImageViewNone");
}

TEST_F(DefaultRowTest, CreationLayoutAndFilling) {
  auto item = QVDefaultCellItem::initWithTitleImageNameUiType(std::string("标题"), std::string("th_arrow_red_14"), 0);
  auto cell = cellFor(item);
  EXPECT_EQ(cell->separatorLineImageView()->frame().origin.x, 14);
  // The line's lower edge sits on the row's bottom, here the default height of 50.
  EXPECT_EQ(cell->separatorLineImageView()->frame().maxY(), 50);
  EXPECT_EQ(cell->separatorLineImageView()->superview().get(), cell.get());
  EXPECT_EQ(cell->defaultTitleLabel()->text(), "标题");
  EXPECT_EQ(cell->defaultTitleLabel()->superview(), cell->contentView());
  EXPECT_FALSE(cell->defaultImageView()->isHidden());
  EXPECT_NE(cell->defaultImageView()->image(), nullptr);
  EXPECT_EQ(cell->defaultImageView()->contentMode(), ui::ContentMode::Center);
  EXPECT_TRUE(cell->selectedBackgroundView()->backgroundColor()->isEqual(*ui::Color::gray(1, 0.8)));

  item->setCellHeight(80);
  item->setImageName(std::nullopt);
  item->setShowSeperatorLine(false);
  item->setBoldFond(true);
  // Refills the cell that was already laid out at 50, so the checks below show that old state is
  // replaced: the line's lower edge moves from 50 to 80 and the image view is hidden again.
  cell->setItem(item);
  EXPECT_EQ(cell->separatorLineImageView()->frame().maxY(), 80) << "follows the new height";
  EXPECT_TRUE(cell->separatorLineImageView()->isHidden());
  EXPECT_TRUE(cell->defaultImageView()->isHidden());
  EXPECT_TRUE(cell->defaultTitleLabel()->font()->isBold());
}
