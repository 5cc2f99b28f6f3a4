// Subtitle, vertical-detail and two-label rows.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCell.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"
#include "Class/RUXI-Common/Lists/QVVerticalDetailCell.h"
#include "Class/RUXI-Common/Lists/QVVerticalDetailCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks the item defaults and the label layout of three kinds of text row, without a table. Cells
// are made directly from an item. For the subtitle and vertical-detail rows, setItem fills the
// texts and itemDidSet then places the labels, so the two must be called in that order; the
// two-label row is laid out after setItem alone. Frames of the swipe-based rows are in container
// coordinates, 40 more than the row's own x while closed.
class TextRowsTest : public ListsTest {};

// A subtitle row whose subclass fills the texts before the layout hook.
class TextRowsSubtitleCell : public QVSubtitleCell {
 public:
  using QVSubtitleCell::QVSubtitleCell;
  std::string one, two;
  // Having no value differs from having an empty text: without a value the title is 200 wide, with
  // one it is 180.
  std::optional<std::string> detail;
  // The base sets the row up first and the texts follow, so they are in place when itemDidSet
  // counts the subtitles.
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override {
    QVSubtitleCell::setItem(item);
    defaultTitleLabel()->setText("标题");
    defaultSubtitleLabel1()->setText(one);
    defaultSubtitleLabel2()->setText(two);
    setDetailText(detail);
  }
};

std::shared_ptr<TextRowsSubtitleCell> textRowsFill(const std::shared_ptr<QVSubtitleCellItem>& item, std::string one,
                                                   std::string two, std::optional<std::string> detail = std::nullopt) {
  auto cell = std::make_shared<TextRowsSubtitleCell>(0, item->identifier(), item);
  // The texts are stored before setItem is called, because setItem is what copies them into the
  // labels.
  cell->one = std::move(one);
  cell->two = std::move(two);
  cell->detail = std::move(detail);
  cell->setItem(item);
  cell->itemDidSet(item);
  return cell;
}

}  // namespace

TEST_F(TextRowsTest, SubtitleItemDefaults) {
  QVSubtitleCellItem item;
  EXPECT_EQ(item.cellHeight(), 80);
  EXPECT_EQ(item.containerWidth(), 410);
  EXPECT_EQ(item.constainerSwipeLength(), 320);
  EXPECT_EQ(item.containerheight(), 80);
  EXPECT_EQ(item.imageSize(), 70);
  EXPECT_TRUE(item.showSeperatorLine());
  EXPECT_EQ(item.accessoryThemeUIType(), std::optional<std::string>(""));
  // This way of making the item changes several defaults at once: it brings the default arrow,
  // drops the separator line and sets the image size to 0.
  auto plain = QVSubtitleCellItem::initWithAccessory();
  EXPECT_EQ(plain->accessoryThemeUIType(), std::nullopt) << "the default arrow";
  EXPECT_FALSE(plain->showSeperatorLine());
  EXPECT_EQ(plain->imageSize(), 0);
  EXPECT_EQ(plain->cellClass().name, "QVSubtitleCell");
}

TEST_F(TextRowsTest, SubtitleLayoutFollowsHowManySubtitlesHaveText) {
  auto item = std::make_shared<QVSubtitleCellItem>();
  auto both = textRowsFill(item, "一", "二");
  auto image = both->defaultImageView()->frame();
  // x is the 40 hidden points plus 15, and y centres 70 points in a row of 80.
  EXPECT_EQ(image, (ui::Rect{55, 5, 70, 70}));
  EXPECT_EQ(both->defaultTitleLabel()->frame().origin, both->defaultTitleLabelRect().origin);
  // The title starts 10 points after the photo, at 55 + 70 + 10 = 135, which leaves 320 - 135 - 10
  // = 175.
  EXPECT_EQ(both->defaultTitleLabelRect().width(), 175) << "the row's width less x and 10 at creation";
  // With two subtitles the block is built from the bottom: the second ends level with the photo at
  // 75, and the first sits directly on top of it.
  EXPECT_DOUBLE_EQ(both->defaultSubtitleLabel2()->frame().maxY(), image.maxY());
  EXPECT_DOUBLE_EQ(both->defaultSubtitleLabel1()->frame().maxY(), both->defaultSubtitleLabel2()->frame().minY());
  EXPECT_EQ(both->defaultTitleLabel()->superview(), both->containerView());
  EXPECT_EQ(both->photoImageView()->frame(), image);

  auto none = textRowsFill(item, "", "");
  double titleHeight = none->defaultTitleLabel()->frame().height();
  // Alone, the title is centred on the photo. The floor keeps it on a whole point: a title 21
  // points high would start at 5 + 24 = 29.
  EXPECT_EQ(none->defaultTitleLabel()->frame().minY(), 5 + std::floor((70 - titleHeight) * 0.5));

  auto one = textRowsFill(item, "一", "");
  // With one subtitle, title and subtitle keep 3 points from the photo's edges: 5 + 3 = 8 at the
  // top and 75 - 3 = 72 at the bottom.
  EXPECT_EQ(one->defaultTitleLabel()->frame().minY(), 8);
  EXPECT_DOUBLE_EQ(one->defaultSubtitleLabel1()->frame().maxY(), 72);
  EXPECT_DOUBLE_EQ(one->defaultSubtitleLabel2()->frame().maxY(), 72);
  EXPECT_EQ(one->defaultTitleLabel()->frame().width(), 200) << "screen width - 120 without a detail";

  auto detail = textRowsFill(item, "一", "二", std::string(""));
  EXPECT_EQ(detail->defaultTitleLabel()->frame().width(), 180) << "an empty detail still narrows";
  // Container x 350 is row x 310, so the detail ends 10 points before the edge of the closed row.
  EXPECT_EQ(detail->defaultDetailLabel()->frame().maxX(), 350);

  auto hidden = std::make_shared<QVSubtitleCellItem>();
  hidden->setHidePhoto(true);
  auto noPhoto = textRowsFill(hidden, "", "");
  EXPECT_EQ(noPhoto->defaultImageView()->frame().origin.x, 45);
  EXPECT_EQ(noPhoto->defaultImageView()->frame().width(), 0);
  // Without a photo the image frame shrinks to no width at 45, and the usual gap of 10 puts the
  // title at 55, where the photo would have started.
  EXPECT_EQ(noPhoto->defaultTitleLabel()->frame().minX(), 55);
}

TEST_F(TextRowsTest, VerticalDetailRowNeverSwipesAndStacksItsTexts) {
  auto item = std::make_shared<QVVerticalDetailCellItem>(std::string("微博"), std::string("已绑定"));
  EXPECT_TRUE(item->closeSwipeAction());
  EXPECT_TRUE(item->hidePhoto());
  EXPECT_TRUE(item->showSeperatorLine());
  auto cell = std::make_shared<QVVerticalDetailCell>(0, item->identifier(), item);
  cell->setItem(item);
  cell->itemDidSet(item);
  // The item's closeSwipeAction is what keeps the recognizers off the cell.
  EXPECT_TRUE(cell->gestureRecognizers().empty());
  EXPECT_EQ(cell->defaultTitleLabel()->text(), "微博");
  EXPECT_TRUE(cell->defaultTitleLabel()->font()->isBold());
  EXPECT_EQ(cell->defaultTitleLabel()->frame().minY(), 20);
  EXPECT_EQ(cell->defaultSubtitleLabel1()->text(), "已绑定");
  EXPECT_EQ(cell->defaultSubtitleLabel1()->frame().minY(), cell->defaultTitleLabel()->frame().maxY() + 5);
}

TEST_F(TextRowsTest, TwoLabelRowShrinksTheLeftLabel) {
  auto item = std::make_shared<QVDoubleLabelCellItem>();
  item->setLeftString(std::string("收到的礼物"));
  item->setRightString(std::string("12345678901234567890"));
  auto cell = std::make_shared<QVDoubleLabelCell>(0, item->identifier(), item);
  cell->setItem(item);
  EXPECT_EQ(item->cellHeight(), 55);
  EXPECT_EQ(cell->leftLabel()->frame().minX(), 15);
  double arrowX = cell->rightArrowImageView()->frame().minX();
  EXPECT_EQ(cell->rightLabel()->frame().maxX(), arrowX - 10);
  // The two labels share 230 points and the right one is served first: if it needs 130, the left
  // one gets 100.
  EXPECT_EQ(cell->leftLabel()->frame().width(), 230 - cell->rightLabel()->frame().width());
  // Makes sure the long text really takes room, so that the check before it is about a left label
  // that had to give way.
  EXPECT_GT(cell->rightLabel()->frame().width(), 100);
  item->setHideRightArrow(true);
  // The cell takes up the changed item when it is set again.
  cell->setItem(item);
  EXPECT_TRUE(cell->rightArrowImageView()->isHidden());
  EXPECT_EQ(cell->rightLabel()->frame().maxX(), arrowX - 10) << "kept where the arrow would be";
  EXPECT_EQ(cell->separatorLineImageView()->frame().minX(), 4);
  // 4 + 312 = 316, so the line keeps 4 points free on both sides of the 320-point row.
  EXPECT_EQ(cell->separatorLineImageView()->frame().width(), 312);
}
