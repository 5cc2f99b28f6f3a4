/*
 * Checks the flow layout's arithmetic and the collection view's reuse, selection and scrolling. A
 * grid bundles a layout, a view and a model that serves as both data source and delegate; the view
 * asks the model for cells, and the model records what it was asked so that a test can compare
 * this with what is on screen. Layout properties are set after the grid is made and before layout
 * is run or the view is used.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/Label.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class CollectionViewTest : public uitest::UITest {};

// Remembers which item it was last filled for, so that a test can tell whether a reused cell sits
// at the right place.
class TagCell : public CollectionViewCell {
 public:
  explicit TagCell(const Rect& f) : CollectionViewCell(f) {}
  // Stays at -1 until the data source fills the cell.
  long item = -1;
};

// Acts as data source and flow delegate at once. Tests write the public fields to steer the
// answers and read the recorded ones, clearing them to look at one step in isolation.
class GridModel : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
 public:
  std::vector<long> counts{0};
  // Holds exceptions only: an item without an entry gets no size from the delegate, and the
  // layout's item size applies.
  std::map<IndexPath, Size> sizes;
  std::vector<IndexPath> asked, displayed;
  std::vector<std::string> calls;
  // Items the delegate refuses to have selected; refusing leaves no entry in calls.
  std::set<IndexPath> noSelect;
  bool headers = false;

  long numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<long>(counts.size()); }
  long collectionViewNumberOfItemsInSection(CollectionView&, long s) override { return counts[static_cast<size_t>(s)]; }
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& v,
                                                                           const IndexPath& p) override {
    asked.push_back(p);
    // The cast is unchecked and holds because makeGrid registers TagCell under this identifier. A
    // dequeued cell may have shown another item, so the number is overwritten on every request.
    auto cell = std::static_pointer_cast<TagCell>(v.dequeueReusableCellWithReuseIdentifier("tag", p));
    cell->item = p.item();
    return cell;
  }
  std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView& v, const std::string& kind, const IndexPath& p) override {
    return headers ? v.dequeueReusableSupplementaryViewOfKind(kind, "head", p) : nullptr;
  }
  void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView&, CollectionViewCell&,
                                                       const IndexPath& p) override {
    displayed.push_back(p);
  }
  bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    return !noSelect.count(p);
  }
  void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    calls.push_back("select " + std::to_string(p.item()));
  }
  void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    calls.push_back("deselect " + std::to_string(p.item()));
  }
  std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    auto it = sizes.find(p);
    return it == sizes.end() ? std::nullopt : std::optional<Size>(it->second);
  }
};

struct Grid {
  std::shared_ptr<CollectionViewFlowLayout> layout;
  std::shared_ptr<CollectionView> view;
  std::shared_ptr<GridModel> model;
};

// Registers the cell and header classes before connecting the model, because the model dequeues by
// those identifiers as soon as the view asks for content. The returned struct keeps the model
// alive along with the view.
Grid makeGrid(std::vector<long> counts, Rect frame = {0, 0, 320, 480}) {
  Grid g;
  g.layout = std::make_shared<CollectionViewFlowLayout>();
  g.view = std::make_shared<CollectionView>(frame, g.layout);
  g.model = std::make_shared<GridModel>();
  g.model->counts = std::move(counts);
  g.view->registerClassForCellWithReuseIdentifier<TagCell>("tag");
  g.view->registerClassForSupplementaryViewOfKind(
      [](const Rect& f) { return std::make_shared<CollectionReusableView>(f); }, kCollectionElementKindSectionHeader,
      "head");
  g.view->setDataSource(g.model);
  g.view->setDelegate(g.model);
  return g;
}

}  // namespace

TEST_F(CollectionViewTest, FlowLayoutPlacesLinesAsDocumented) {
  struct Case {
    const char* name;
    CollectionViewScrollDirection dir;
    Size item;
    double line, inter;
    EdgeInsets inset;
    Size header;
    long count;
    std::vector<Rect> frames;  // of the first items checked
    Size content;
  };
  using D = CollectionViewScrollDirection;
  // Line capacity comes first, then the spare space. In the first case four items need 4 * 70 + 3
  // * 10 = 310 of 320 and five would need 390; the 40 points not covered by items are shared by
  // three gaps, so columns start 70 + 40 / 3 = 250 / 3 apart. With insets 300 points hold two
  // 100-point items, pushed to x 10 and 210, while the third, alone on its line, is centred at
  // 110. Horizontally the same rule runs down the height: (480 - 400) / 3 + 100 = 380 / 3, and ten
  // items make three columns.
  const Case cases[] = {
      // 320 wide, 70-point items, spacing at least 10: four per line, justified to 80 apart.
      {"justified",
       D::Vertical,
       {70, 70},
       10,
       10,
       {},
       {},
       6,
       {{0, 0, 70, 70},
        {250 / 3.0, 0, 70, 70},
        {500 / 3.0, 0, 70, 70},
        {250, 0, 70, 70},
        {0, 80, 70, 70},
        {250 / 3.0, 80, 70, 70}},
       {320, 150}},
      {"insets and header",
       D::Vertical,
       {100, 50},
       5,
       5,
       {10, 10, 20, 10},
       {0, 30},
       3,
       {{10, 40, 100, 50}, {210, 40, 100, 50}, {110, 95, 100, 50}},
       {320, 30 + 10 + 50 + 5 + 50 + 20}},
      {"single item centred",
       D::Vertical,
       {200, 40},
       0,
       0,
       {},
       {},
       2,
       {{60, 0, 200, 40}, {60, 40, 200, 40}},
       {320, 80}},
      {"horizontal columns",
       D::Horizontal,
       {100, 100},
       20,
       10,
       {},
       {},
       10,
       {{0, 0, 100, 100}, {0, 380 / 3.0, 100, 100}, {0, 760 / 3.0, 100, 100}, {0, 380, 100, 100}, {120, 0, 100, 100}},
       {120 * 3 - 20, 480}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = makeGrid({c.count});
    g.layout->setScrollDirection(c.dir);
    g.layout->setItemSize(c.item);
    g.layout->setMinimumLineSpacing(c.line);
    g.layout->setMinimumInteritemSpacing(c.inter);
    g.layout->setSectionInset(c.inset);
    g.layout->setHeaderReferenceSize(c.header);
    g.view->layoutIfNeeded();
    EXPECT_EQ(g.view->contentSize(), c.content);
    // Only the leading items are listed; the content size above covers the rest of the section.
    for (size_t i = 0; i < c.frames.size(); ++i)
      EXPECT_EQ(g.layout->frameForItemAtIndexPath({0, static_cast<long>(i)}), c.frames[i]) << "item " << i;
  }
}

TEST_F(CollectionViewTest, TheLastLineKeepsTheColumnsAndItemsCentreInTheirLine) {
  auto g = makeGrid({7});
  g.layout->setItemSize({70, 70});
  // One item gets its own height while its line stays 70 high, so it sits at (70 - 30) / 2 = 20.
  g.model->sizes[{0, 1}] = {70, 30};
  g.view->layoutIfNeeded();
  // Four 70-point items leave 40 points for three gaps, so columns are 70 + 40 / 3 apart. The last
  // line has three items and must not spread them to the edges.
  double step = 250 / 3.0;
  EXPECT_EQ(g.layout->frameForItemAtIndexPath({0, 1}), (Rect{step, 20, 70, 30}));  // centred in its 70-point line
  // Items 4..6 on the last line, at the columns of the line above.
  for (long i = 4; i < 7; ++i) EXPECT_EQ(g.layout->frameForItemAtIndexPath({0, i}), (Rect{(i - 4) * step, 80, 70, 70}));
}

TEST_F(CollectionViewTest, OnlyVisibleItemsAreBuiltAndEachEnteringItemIsAskedOnce) {
  auto g = makeGrid({1000});
  // Four items need 4 * 75 + 3 * 5 = 315 of the 320 points; a fifth would not fit.
  g.layout->setItemSize({75, 75});
  g.layout->setMinimumLineSpacing(5);
  g.layout->setMinimumInteritemSpacing(5);
  window->addSubview(g.view);
  driver->settle();
  // Lines of four, 80 points apart: 480 / 80 = 6 lines on screen.
  EXPECT_EQ(g.view->visibleCells().size(), 24u);
  std::set<IndexPath> shown;
  for (auto& p : g.view->indexPathsForVisibleItems()) shown.insert(p);
  // The fixed seed makes the scroll path the same on every run, so a failure can be repeated.
  std::mt19937 rng(5);
  double maxY = g.view->maximumContentOffset().y;
  // 1000 items in fours make 250 lines of 80, less the spacing after the last line and one screen
  // height: 19515.
  ASSERT_EQ(maxY, 250 * 80 - 5 - 480);
  while (g.view->contentOffset().y < maxY) {
    // Steps run from 1 to 600 points, so some stay within a line and others jump past a whole
    // 480-point screen. The minimum lands the last step exactly on maxY, which ends the loop.
    g.view->setContentOffset({0, std::min(maxY, g.view->contentOffset().y + 1 + static_cast<double>(rng() % 600))});
    // Cleared after the move and before settling, so the two lists hold just the requests made
    // while the view lays itself out.
    g.model->asked.clear();
    g.model->displayed.clear();
    driver->settle();
    std::set<IndexPath> now;
    for (auto& p : g.view->indexPathsForVisibleItems()) now.insert(p);
    // Filled from a sorted set, so the comparison below also demands that the model is asked in
    // index path order, and not again for items that stayed on screen.
    std::vector<IndexPath> entered;
    for (auto& p : now)
      if (!shown.count(p)) entered.push_back(p);
    EXPECT_EQ(g.model->asked, entered);
    EXPECT_EQ(g.model->displayed, entered);
    shown = now;
    for (auto& cell : g.view->visibleCells()) {
      auto tc = std::static_pointer_cast<TagCell>(cell);
      // The tag ties each cell to an item, so a reused cell left at its old frame or under its old
      // index path is caught here.
      EXPECT_EQ(cell->frame(), g.layout->frameForItemAtIndexPath({0, tc->item}));
      EXPECT_EQ(g.view->indexPathForCell(*cell), (IndexPath{0, tc->item}));
    }
  }
  // Off a line boundary the screen touches at most seven lines, 7 * 4 = 28 cells. Staying within
  // that over 1000 items shows that cells are reused.
  EXPECT_LE(g.view->cellsMade(), 28u);
}

TEST_F(CollectionViewTest, SelectionAsksShouldSelect) {
  auto g = makeGrid({20});
  g.layout->setItemSize({80, 80});
  // With no spacing the first line is four 80-point columns, so item n covers x from 80 * n to 80
  // * n + 80.
  g.layout->setMinimumInteritemSpacing(0);
  g.layout->setMinimumLineSpacing(0);
  g.model->noSelect.insert({0, 2});
  window->addSubview(g.view);
  driver->tap({40, 40});
  driver->tap({200, 40});  // item 2: refused
  driver->tap({280, 40});  // item 3
  // The refused tap leaves item 0 selected; it is deselected only when item 3 is accepted, and
  // before that one is reported.
  EXPECT_EQ(g.model->calls, (std::vector<std::string>{"select 0", "deselect 0", "select 3"}));
  EXPECT_EQ(g.view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
  EXPECT_TRUE(g.view->cellForItemAtIndexPath({0, 3})->isSelected());
  EXPECT_FALSE(g.view->cellForItemAtIndexPath({0, 0})->isSelected());
  g.view->deselectItemAtIndexPath({0, 3}, true);
  EXPECT_FALSE(g.view->cellForItemAtIndexPath({0, 3})->isSelected());
  EXPECT_EQ(g.model->calls.size(), 3u);  // by code: nobody told
  // With several selections allowed a tap toggles its item: 0 on, 1 on, 0 off, which leaves item
  // 1.
  g.view->setAllowsMultipleSelection(true);
  driver->tap({40, 40});
  driver->tap({120, 40});
  driver->tap({40, 40});
  EXPECT_EQ(g.view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(CollectionViewTest, ScrollToItemAndHeaders) {
  auto g = makeGrid({40, 40});
  g.layout->setItemSize({80, 80});
  g.layout->setMinimumInteritemSpacing(0);
  g.layout->setMinimumLineSpacing(0);
  g.layout->setHeaderReferenceSize({0, 20});
  g.model->headers = true;
  window->addSubview(g.view);
  driver->settle();
  ASSERT_TRUE(g.view->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0));
  EXPECT_EQ(g.view->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0)->frame(),
            (Rect{0, 0, 320, 20}));
  // Section 1 starts at 20 + 10 lines of 80 = 820; its header there.
  using namespace CollectionViewScrollPosition;
  struct Case {
    IndexPath item;
    unsigned pos;
    double offset;
  };
  // Section 1 has its first line at 820 + 20 = 840, and items 4 and 5 are on the second. Their
  // bottom is at 840 + 160, so bottom alignment gives 520; their middle is at 960, so centring
  // gives 720. The last two cases are clamped: item 39 at the top would need 840 + 720 = 1560, but
  // the content ends at 1640, and item 0 at the bottom would need 100 - 480.
  const Case cases[] = {
      {{1, 0}, Top, 840},
      {{1, 5}, Bottom, 840 + 2 * 80 - 480},
      {{1, 4}, CenteredVertically, 840 + 80 + 40 - 240},
      {{1, 39}, Top, 1640 - 480},
      {{0, 0}, Bottom, 0},
  };
  for (auto& c : cases) {
    g.view->scrollToItemAtIndexPath(c.item, c.pos, false);
    EXPECT_EQ(g.view->contentOffset().y, c.offset) << c.item.description();
  }
  // The screen now shows 800 to 1280, which brings in the header at 820 and leaves the first one,
  // 0 to 20, far above.
  g.view->setContentOffset({0, 800});
  driver->settle();
  EXPECT_EQ(g.view->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 1)->frame(),
            (Rect{0, 820, 320, 20}));
  EXPECT_FALSE(g.view->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, 0));
  // Points are in content coordinates: 845 lies in the line from 840 to 920, while 830 falls in
  // the header band, which belongs to no item.
  EXPECT_EQ(g.view->indexPathForItemAtPoint({10, 845}), (IndexPath{1, 0}));
  EXPECT_EQ(g.view->indexPathForItemAtPoint({10, 830}), std::nullopt);
  // An identifier never registered gives no cell.
  EXPECT_FALSE(g.view->dequeueReusableCellWithReuseIdentifier("nope", {0, 0}));
}
