// The tag flow's layout as a table of rectangles (empty rows, an exact fit,
// one point more, the second group's gap and divider, 150 tags, the fold),
// and the row drawn with its divider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVTagButton.h"
#include "Class/Controllers/Channels/QVTagCell.h"
#include "Class/Controllers/Channels/QVTagCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/ImageView.h"

namespace {

// Checks how tag titles become button rectangles in the cell item, and how the cell then shows
// them. The helpers build the raw object from names and measure titles with the button's own
// sizing, so expected positions follow the font in use instead of fixed widths. Each test sets
// width, group index and display mode first and the raw object last, then reads the rectangles.
fnd::Value tagsNamed(const std::vector<std::string>& names) {
  fnd::Array tags;
  for (const auto& name : names) {
    auto tag = std::make_shared<QVTagItem>();
    tag->setTag(name);
    tags.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  }
  return fnd::Value(std::move(tags));
}

// The limit of a million points is far wider than these titles, so the result is their natural
// width.
double buttonWidth(const std::string& name) {
  return QVTagButton::buttonSizeWithTitleConstrainedToWidth(name, 1e6).width;
}

struct LayoutRow {
  const char* what;
  std::vector<std::string> names;
  double rowWidth;  // 0: the exact fit of the names on one line (plus `extra`)
  double extra;
  long hotIndex;
  bool all;
  std::optional<std::string> addFull, addEmpty;
  std::vector<ui::Rect> rects;  // empty: compare only the count below
  size_t count;
  // 0 leaves the height unchecked in the loop; the row of 150 tags uses this and has its height
  // checked after it.
  double height;
  ui::Rect more;
  ui::Rect add;
};

// Lines start at x 10 and y 12, buttons are 26 high and 5 apart, and each new line is 36 lower.
// The height is the last line's y plus 40: 52 for one line, 88 for two.
TEST(QVTagCellItemTest, LayoutTable) {
  const double a = buttonWidth("频道");
  const double b = buttonWidth("声音的故事");
  // 20 is the 10-point margin on both sides. With one point less the second button no longer fits
  // and moves to {10, 48}; that row shows all tags, so it wraps instead of folding.
  const double exact = 20 + a + 5 + b;  // W = a + 5 + b
  std::vector<std::string> many;
  for (int i = 0; i < 150; ++i) many.push_back("t" + std::to_string(i));
  const std::vector<LayoutRow> rows = {
      {"empty, no add texts", {}, 320, 0, 0, false, std::nullopt, std::nullopt, {}, 0, 52, {}, {}},
      {"empty with the empty-list add text",
       {},
       320,
       0,
       0,
       false,
       std::string("+"),
       std::string("添加频道"),
       {},
       0,
       52,
       {},
       {11, 12, 298, 26}},
      {"an exact fit stays on the line",
       {"频道", "声音的故事"},
       exact,
       0,
       0,
       false,
       std::nullopt,
       std::nullopt,
       {{10, 12, a, 26}, {10 + a + 5, 12, b, 26}},
       2,
       52,
       {},
       {}},
      {"one point less starts a new line",
       {"频道", "声音的故事"},
       exact - 1,
       0,
       0,
       true,
       std::nullopt,
       std::nullopt,
       {{10, 12, a, 26}, {10, 48, b, 26}},
       2,
       88,
       {},
       {}},
      {"the second group leaves 5 more points",
       {"频道", "声音的故事"},
       320,
       0,
       1,
       false,
       std::nullopt,
       std::nullopt,
       {{10, 12, a, 26}, {10 + a + 10, 12, b, 26}},
       2,
       52,
       {},
       {}},
      {"150 tags, all shown: 100 buttons", many, 320, 0, 0, true, std::nullopt, std::nullopt, {}, 100, 0, {}, {}},
  };
  for (const auto& row : rows) {
    QVTagCellItem item(row.addFull, row.addEmpty);
    item.setCellWidth(row.rowWidth);
    item.setHotTagBeginIndex(row.hotIndex);
    item.setDisplayAllTags(row.all);
    item.setRawObject(tagsNamed(row.names));
    const auto& rects = item.tagButtonRects();
    // Missing rectangles count as 0, so an empty row passes whether the item holds none or an
    // empty list.
    EXPECT_EQ(rects ? rects->size() : 0, row.count) << row.what;
    if (!row.rects.empty()) {
      ASSERT_TRUE(rects) << row.what;
      EXPECT_EQ(*rects, row.rects) << row.what;
    }
    if (row.height > 0) {
      EXPECT_DOUBLE_EQ(item.cellHeight(), row.height) << row.what;
    }
    EXPECT_EQ(item.moreButtonRect(), row.more) << row.what;
    EXPECT_EQ(item.addButtonRect(), row.add) << row.what;
  }
  // 100 laid-out tags of "t0".."t99" fill as many lines as they need.
  QVTagCellItem all;
  all.setCellWidth(320);
  all.setDisplayAllTags(true);
  all.setRawObject(tagsNamed(many));
  const auto& rects = *all.tagButtonRects();
  // The same rule as in the table, last y plus 36 plus 4, taken from the last button because the
  // number of lines depends on the font.
  EXPECT_DOUBLE_EQ(all.cellHeight(), rects.back().origin.y + 36 + 4);
}

TEST(QVTagCellItemTest, TheFoldTakesTheRestOfTheLineOrTheLastTagsPlace) {
  const double a = buttonWidth("频道");
  const double more = buttonWidth(" ... ");
  // Room after the first tag for the fold button: it follows the tag.
  {
    QVTagCellItem item;
    // Between the margins there is room for the first tag, a gap and the fold button with 5 points
    // over, but not for the long second title.
    item.setCellWidth(20 + a + 5 + more + 5);
    item.setRawObject(tagsNamed({"频道", "声音的故事很长很长"}));
    ASSERT_EQ(item.tagButtonRects()->size(), 1u);
    EXPECT_EQ(item.moreButtonRect(), (ui::Rect{10 + a + 5, 12, more, 26}));
    EXPECT_EQ(item.addButtonRect(), ui::Rect{});
  }
  // No room: the fold button takes the last tag's place.
  {
    QVTagCellItem item;
    // One point short of tag, gap and fold button together, so the first tag gives way and the
    // fold button starts at x 10.
    item.setCellWidth(20 + a + 5 + more - 1);
    item.setRawObject(tagsNamed({"频道", "声音的故事很长很长"}));
    ASSERT_TRUE(item.tagButtonRects());
    // The list is present but empty here: the only tag that was laid out has been taken back.
    EXPECT_TRUE(item.tagButtonRects()->empty());
    EXPECT_EQ(item.moreButtonRect(), (ui::Rect{10, 12, more, 26}));
  }
}

TEST(QVTagCellItemTest, TheCellShowsTheLayoutAndTheDividerBetweenTheGroups) {
  auto item = std::make_shared<QVTagCellItem>();
  item->setCellWidth(320);
  item->setDisplayAllTags(true);
  item->setHotTagBeginIndex(2);
  item->setRawObject(tagsNamed({"音乐", "旅行", "美食"}));
  auto cellRef = std::make_shared<QVTagCell>(0, "tags", item);
  QVTagCell& cell = *cellRef;
  cell.setItem(item);
  const auto& rects = *item->tagButtonRects();
  // Three tags use buttons 0 to 2; the cell holds further buttons, and the next one must stay
  // hidden.
  EXPECT_FALSE(cell.tagButtons()[2]->isHidden());
  EXPECT_TRUE(cell.tagButtons()[3]->isHidden());
  EXPECT_EQ(cell.tagButtons()[1]->frame(), rects[1]);
  EXPECT_EQ(cell.tagButtons()[1]->titleForState(ui::ControlState::Normal), "旅行");
  ASSERT_FALSE(cell.vlineView()->isHidden());
  // The gap before the second group is 10 points, so 5 right of the last button of the first group
  // is its middle.
  EXPECT_DOUBLE_EQ(cell.vlineView()->frame().origin.x, rects[1].origin.x + rects[1].size.width + 5);
  EXPECT_DOUBLE_EQ(cell.vlineView()->frame().origin.y, rects[1].origin.y + 1);
  // No second group among the laid-out tags: no divider.
  item->setHotTagBeginIndex(3);
  // Index 3 equals the number of tags, so no tag belongs to the second group. The raw object is
  // set again so that the layout is made with the new index before the cell takes the item.
  item->setRawObject(item->rawObject());
  cell.setItem(item);
  EXPECT_TRUE(cell.vlineView()->isHidden());
}

}  // namespace
