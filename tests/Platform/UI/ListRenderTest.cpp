#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class ListRenderTest : public uitest::UITest {};

int listChannel(uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

bool listNear(uint32_t rgba, int r, int g, int b, int tol = 3) {
  return std::abs(listChannel(rgba, 24) - r) <= tol && std::abs(listChannel(rgba, 16) - g) <= tol &&
         std::abs(listChannel(rgba, 8) - b) <= tol;
}

class RenderRows : public TableViewDataSource {
 public:
  long tableViewNumberOfRowsInSection(TableView&, long) override { return 50; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("c");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "c");
    cell->textLabel()->setText("行 " + std::to_string(p.row));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
};

class RenderItems : public CollectionViewDataSource {
 public:
  long collectionViewNumberOfItemsInSection(CollectionView&, long) override { return 8; }
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& v,
                                                                           const IndexPath& p) override {
    auto cell = v.dequeueReusableCellWithReuseIdentifier("i", p);
    cell->setBackgroundColor(Color::rgb(0, 0, 1));
    return cell;
  }
};

}  // namespace

// A search bar over a table, a field being edited and a row of collection
// items, drawn as a person would see them.
TEST_F(ListRenderTest, TablesFieldsCollectionsAndSearchBarsAreDrawn) {
  auto bar = std::make_shared<SearchBar>(Rect{0, 0, 320, 44});
  bar->setPlaceholder("搜索");
  window->addSubview(bar);
  auto rows = std::make_shared<RenderRows>();
  auto table = std::make_shared<TableView>(Rect{0, 44, 320, 220});
  table->setDataSource(rows);
  window->addSubview(table);
  auto field = std::make_shared<TextField>(Rect{10, 270, 300, 30});
  field->setBackgroundColor(Color::whiteColor());
  window->addSubview(field);
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize({40, 40});
  auto items = std::make_shared<RenderItems>();
  auto grid = std::make_shared<CollectionView>(Rect{0, 310, 320, 170}, layout);
  grid->setBackgroundColor(Color::whiteColor());
  grid->registerClassForCellWithReuseIdentifier<CollectionViewCell>("i");
  grid->setDataSource(items);
  window->addSubview(grid);
  window->setBackgroundColor(Color::whiteColor());
  driver->tapView(*field);
  driver->typeText("abc");

  auto shot = Renderer::render(*window, 1);
  ASSERT_TRUE(shot);
  auto at = [&](double x, double y) { return shot->rgbaAt(static_cast<int>(x), static_cast<int>(y)); };
  // The search bar's band around its white rounded field.
  EXPECT_TRUE(listNear(at(2, 2), 201, 201, 207));
  EXPECT_TRUE(listNear(at(160, 22), 255, 255, 255));
  // Rows: white, with a grey separator line at each row's bottom from x = 15.
  EXPECT_TRUE(listNear(at(100, 44 + 30), 255, 255, 255));
  EXPECT_FALSE(listNear(at(100, 44 + 43), 255, 255, 255, 10));
  EXPECT_TRUE(listNear(at(5, 44 + 43), 255, 255, 255));
  // The disclosure chevron near the right edge of the first row.
  int chevron = 0;
  for (int y = 44; y < 88; ++y)
    for (int x = 290; x < 310; ++x)
      if (!listNear(at(x, y), 255, 255, 255, 20) && y < 87) ++chevron;
  EXPECT_GT(chevron, 10);
  // The caret after "abc" (three half-em Latin glyphs of 12 points = 18).
  Rect caret = field->caretRectForPosition(3);
  Point c = field->convertPointToView({caret.x() + 1, caret.midY()}, nullptr);
  EXPECT_TRUE(listNear(at(c.x, c.y), 0, 122, 255, 4));
  EXPECT_TRUE(listNear(at(c.x + 6, c.y), 255, 255, 255));
  // Collection items: blue squares, justified across the row.
  EXPECT_TRUE(listNear(at(20, 330), 0, 0, 255));
  EXPECT_TRUE(listNear(at(300, 330), 0, 0, 255));
}
