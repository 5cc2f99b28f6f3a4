// The collection family: items naming their cells, one registration per
// identifier, the first fill's background, the load-more item asking once
// (and only of a provider that answers), the empty item's image, scrolling to
// the ends, the self-providing collection view's taps and image loads, and
// the default flow layout.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionViewFlowLayout.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVEmptyCollectionCell.h"
#include "Class/RUXI-Common/Lists/QVEmptyCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVLoadingCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVMoreCollectionCell.h"
#include "Class/RUXI-Common/Lists/QVMoreCollectionCellActions.h"
#include "Class/RUXI-Common/Lists/QVMoreCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVPlaceholderCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/UICollectionViewCell+QVCollectionView.h"
#include "Class/RUXI-Common/Lists/ZMCollectionView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

namespace liststest {

// Overrides the image hook without calling the base, so no image is loaded and the count tells
// exactly how often the grid asked this cell for its images.
class CountingCollectionCell : public QVBaseCollectionCell {
 public:
  using QVBaseCollectionCell::QVBaseCollectionCell;
  RUXI_CLASS(CountingCollectionCell, QVBaseCollectionCell)
  void showImagesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>&) override { ++imageRequests; }
  int imageRequests = 0;
};

// Sets no cell class of its own, yet the image test gets a CountingCollectionCell for it: the
// cell's name follows from the item's class name unless an item sets another.
class CountingCollectionCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(CountingCollectionCellItem, QVBaseCollectionCellItem)
};

RUXI_COLLECTION_CELL_LINK(CountingCollectionCell)

// A second item class drawn by the load-more cell.
class OtherMoreCollectionCellItem : public QVMoreCollectionCellItem {
 public:
  RUXI_CLASS(OtherMoreCollectionCellItem, QVMoreCollectionCellItem)
  void initSettings() override {
    // The base settings run first, so that they cannot replace the cell class set on the next
    // line.
    QVMoreCollectionCellItem::initSettings();
    // Only the cell class is overridden. The identifier still follows the item's own class, so two
    // identifiers end up sharing QVMoreCollectionCell, which the registration test depends on.
    setCellClass("QVMoreCollectionCell");
  }
};

// A grid that answers the next-page request and records its taps.
class PagingGrid : public ZMCollectionView, public QVMoreCollectionCellActions {
 public:
  using ZMCollectionView::ZMCollectionView;
  // Hands the cell's appearance on to the method below, so both ways of asking for a page end in
  // the same counter.
  void moreCollectionCellDidAppear(ui::CollectionViewCell&) override { collectionViewWillLoadingMore(); }
  // Counts without fetching anything, so the load-more item stays in the list and can be displayed
  // again by later reloads.
  void collectionViewWillLoadingMore() override { ++loadMores; }
  void cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(
      ui::CollectionView&, const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>&,
      const ui::IndexPath&) override {
    // Keeps the item itself rather than its index path, so a test can compare it with the very
    // object it put into the grid.
    taps.push_back(item);
  }
  int loadMores = 0;
  std::vector<ItemRef> taps;
};

}  // namespace liststest

using namespace liststest;

namespace {

class CollectionTest : public uikittest::UIKitTest {
 protected:
  template <class T = ZMCollectionView>
  std::shared_ptr<T> grid(std::vector<QVBaseCollectionCellItem::ItemRef> items) {
    auto view = ZMCollectionView::create<T>({0, 0, 320, 320});
    // The items go in before the view joins the window, so the first layout, run by settle below,
    // already shows them and calls their display blocks.
    view->collectionDataSource()->setCellItems(std::move(items));
    window->addSubview(view);
    driver->settle();
    return view;
  }
  template <class T>
  static std::vector<QVBaseCollectionCellItem::ItemRef> many(int n) {
    std::vector<QVBaseCollectionCellItem::ItemRef> out;
    // Makes a new item each time round: items carry state of their own, such as selectability and
    // blocks, and a test may change one without touching the others.
    for (int i = 0; i < n; ++i) out.push_back(QVBaseCollectionCellItem::cellItem<T>());
    return out;
  }
};

}  // namespace

TEST_F(CollectionTest, ItemsNameTheirCellsAndIdentifiers) {
  struct Case {
    QVBaseCollectionCellItem::ItemRef item;
    std::string cell, identifier;
    bool optional, selectable;
  };
  const Case cases[] = {
      {QVBaseCollectionCellItem::cellItem(), "QVBaseCollectionCell", "QVBaseCollectionCellItem", false, true},
      {QVBaseCollectionCellItem::cellItem<QVMoreCollectionCellItem>(), "QVMoreCollectionCell",
       "QVMoreCollectionCellItem", true, false},
      {QVBaseCollectionCellItem::cellItem<QVEmptyCollectionCellItem>(), "QVEmptyCollectionCell",
       "QVEmptyCollectionCellItem", true, true},
      {QVBaseCollectionCellItem::cellItem<QVLoadingCollectionCellItem>(), "QVLoadingCollectionCell",
       "QVLoadingCollectionCellItem", true, false},
      {QVBaseCollectionCellItem::cellItem<QVPlaceholderCollectionCellItem>(), "QVPlaceholderCollectionCell",
       "QVPlaceholderCollectionCellItem", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(c.cell, c.item->cellClass());
    EXPECT_EQ(c.identifier, c.item->cellIdentifier());
    EXPECT_EQ(c.optional, c.item->isOptional());
    EXPECT_EQ(c.selectable, c.item->selectable());
    EXPECT_EQ(200, c.item->cellWidth());
    EXPECT_EQ(200, c.item->cellHeight());
  }
  QVCollectionDataSource list;
  // The two optional items stand on either side of the plain one. Trimming drops both and keeps
  // the item that is not optional, so three items become one.
  list.setCellItems({cases[2].item, cases[0].item, cases[1].item});
  list.trim();
  EXPECT_EQ(1u, list.cellItemsCount());

  auto layout = QVBaseCollectionViewFlowLayout();
  EXPECT_EQ((ui::Size{320, 320}), layout.itemSize());
  EXPECT_EQ((ui::Size{20, 30}), layout.headerReferenceSize());
  EXPECT_EQ((ui::Size{40, 30}), layout.footerReferenceSize());
  EXPECT_EQ(ui::CollectionViewScrollDirection::Horizontal, layout.scrollDirection());
}

TEST_F(CollectionTest, EachIdentifierIsRegisteredOnce) {
  auto view = grid({QVBaseCollectionCellItem::cellItem<QVMoreCollectionCellItem>(),
                    QVBaseCollectionCellItem::cellItem<OtherMoreCollectionCellItem>()});
  // Brings the second item on screen. Without this there might be no cell for it, and
  // cellForItemAtIndexPath further down returns null for an item that is not displayed.
  view->scrollToLastCellAnimated(false);
  driver->settle();
  EXPECT_EQ((std::set<std::string>{"QVMoreCollectionCellItem", "OtherMoreCollectionCellItem"}),
            view->cellIdentifiers());
  // Offers a different cell class for an identifier already in use. The first registration has to
  // win: the set does not grow, and the dequeue below still yields a QVMoreCollectionCell.
  view->registerClassForCellWithReuseIdentifier("QVLoadingCollectionCell", "QVMoreCollectionCellItem");
  view->registerClassForCellWithReuseIdentifier("QVLoadingCollectionCell", "");
  EXPECT_EQ(2u, view->cellIdentifiers().size());
  // The grid has only two items, so item 9 does not exist; the identifier alone decides which
  // class of cell comes back.
  auto cell = view->dequeueReusableCellWithReuseIdentifier("QVMoreCollectionCellItem", ui::IndexPath::forItem(9, 0));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVMoreCollectionCell>(cell));
  auto other = view->cellForItemAtIndexPath(ui::IndexPath::forItem(1, 0));
  ASSERT_TRUE(other);
  // A displayed cell can find its way back to the grid that shows it.
  EXPECT_EQ(view, UICollectionViewCellQVCollectionView::qvCollectionView(*other));
}

TEST_F(CollectionTest, TheFirstFillDecidesTheBackground) {
  auto cell = std::make_shared<QVBaseCollectionCell>(ui::Rect{0, 0, 50, 50});
  EXPECT_TRUE(cell->isFirstAssignValues());
  EXPECT_TRUE(ui::Color::clearColor()->isEqual(*cell->backgroundColor()));
  auto white = QVBaseCollectionCellItem::cellItem();
  white->setDefaultWhiteBgColor(true);
  white->setUserInteractionEnabled(false);
  cell->setValuesWithCellItem(white);
  EXPECT_FALSE(cell->isUserInteractionEnabled());
  // The second item does not ask for white, but the background was settled by the first fill and
  // stays white. User interaction, in contrast, is taken from the item on every fill, so it is
  // switched on again.
  cell->setValuesWithCellItem(QVBaseCollectionCellItem::cellItem());
  EXPECT_TRUE(ui::Color::whiteColor()->isEqual(*cell->backgroundColor()));
  EXPECT_TRUE(cell->isUserInteractionEnabled());
}

TEST_F(CollectionTest, TheLoadMoreItemAsksAnAnsweringProviderOnce) {
  auto more = QVBaseCollectionCellItem::cellItem<QVMoreCollectionCellItem>();
  auto view = grid<PagingGrid>({more});
  // Each reload displays the same item again. The mark that it has asked lives on the item and not
  // on the cell, so the count stays at 1 after the first display and three reloads.
  for (int i = 0; i < 3; ++i) {
    view->reloadData();
    driver->settle();
  }
  EXPECT_EQ(1, view->loadMores);
  auto cell =
      std::dynamic_pointer_cast<QVMoreCollectionCell>(view->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(cell);
  // No page ever arrives in this grid, so the row is still waiting and its spinner keeps turning.
  EXPECT_TRUE(cell->spinner()->isAnimating());

  // A plain grid does not answer: the item is marked and nothing is sent.
  auto plainMore = QVBaseCollectionCellItem::cellItem<QVMoreCollectionCellItem>();
  auto plain = grid({plainMore});
  EXPECT_TRUE(plainMore->didSendLoadingMoreMessage());
  // A provider that is a view whose delegate answers gets it forwarded.
  auto forwarded = QVBaseCollectionCellItem::cellItem<QVMoreCollectionCellItem>();
  auto answering = ZMCollectionView::create<PagingGrid>({0, 0, 320, 320});
  plain->setDelegate(answering);
  // Calls the display block by hand, with no cell and an empty index path, since only the provider
  // matters here. It takes a new item because plainMore is already marked as having asked and
  // would not ask again.
  forwarded->cellWillDisplayBlock()(forwarded, nullptr, {}, plain);
  EXPECT_EQ(1, answering->loadMores);
}

TEST_F(CollectionTest, EmptyItemsShowTheStandardImageForANameWithoutContent) {
  struct Case {
    std::optional<std::string> name;
    std::string image;
  };
  // A name that is set but has no real content gets the standard image, a usable name gets its own
  // image, and an unset name gets none.
  for (const Case& c : {Case{std::string(), "common_empty"},
                        Case{std::string("\xEF\xBF\xBC"
                                         "x"),
                             "common_empty"},
                        Case{std::string("topic_banner"), "topic_banner"}, Case{std::nullopt, ""}}) {
    auto item = QVBaseCollectionCellItem::cellItem<QVEmptyCollectionCellItem>();
    item->setTipImageViewName(c.name);
    auto cell = std::make_shared<QVEmptyCollectionCell>(ui::Rect{0, 0, 320, 200});
    cell->setValuesWithCellItem(item);
    EXPECT_EQ("这里什么都没有", cell->tipLabel()->text());
    // Compares pointers, so it relies on imageNamed returning the same object whenever it is given
    // the same name. An empty expected name stands for no image.
    EXPECT_EQ(c.image.empty() ? nullptr : ui::Image::imageNamed(c.image), cell->tipImageView()->image()) << c.image;
  }
}

TEST_F(CollectionTest, ScrollingToTheEndsAndTapsOnItems) {
  auto items = many<QVBaseCollectionCellItem>(5);
  items[1]->setSelectable(false);
  int blocks = 0;
  // Counts its runs through a reference to the local above. Item 2 is never on screen when it is
  // selected below, so the count has to stay at 0.
  items[2]->setCellSelectionBlock([&](const auto&, const auto&, const auto&, const fnd::ObjectRef& provider) {
    EXPECT_TRUE(provider);
    ++blocks;
  });
  auto view = grid<PagingGrid>(items);
  auto itemLeft = [&](long i) {
    auto cell = view->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0));
    // An item off screen has no cell and gives -1, which no resting offset here equals, so a
    // scroll that misses its item fails the comparison.
    return cell ? cell->frame().x() : -1;
  };
  view->scrollToLastCellAnimated(false);
  driver->settle();
  EXPECT_EQ(itemLeft(4), view->contentOffset().x);  // at the left edge
  // Four widths of the 320-point grid make 1280, so the last item starts beyond that.
  EXPECT_GT(view->contentOffset().x, 4 * 320);
  view->scrollToFirstCellAnimated(false);
  driver->settle();
  EXPECT_EQ(itemLeft(0), view->contentOffset().x);

  EXPECT_FALSE(view->collectionViewShouldSelectItemAtIndexPath(*view, ui::IndexPath::forItem(1, 0)));
  // Selects the item directly, past the refusal just checked: the selection method itself must
  // also ignore an item that is not selectable.
  view->collectionViewDidSelectItemAtIndexPath(*view, ui::IndexPath::forItem(1, 0));
  EXPECT_TRUE(view->taps.empty());
  // The middle of the 320 by 320 grid, which lies on item 0 only because the grid was scrolled
  // back to the start above.
  driver->tap({160, 160});
  ASSERT_EQ(1u, view->taps.size());
  EXPECT_EQ(items[0], view->taps[0]);
  view->collectionViewDidSelectItemAtIndexPath(*view, ui::IndexPath::forItem(2, 0));  // off screen: no cell, no block
  EXPECT_EQ(0, blocks);
  // The missing cell holds back only the item's block; the grid's own hook still hears of the
  // selection, making this the second recorded tap.
  EXPECT_EQ(2u, view->taps.size());

  // With no items there is no first or last index to scroll to, and both calls must leave the
  // offset at 0.
  auto empty = grid({});
  empty->scrollToLastCellAnimated(false);
  empty->scrollToFirstCellAnimated(false);
  EXPECT_EQ(0, empty->contentOffset().x);
}

TEST_F(CollectionTest, VisibleCellsLoadImagesAtMostEvery028Seconds) {
  auto view = grid(many<CountingCollectionCellItem>(4));
  auto first =
      std::dynamic_pointer_cast<CountingCollectionCell>(view->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(first);
  // Only displayed items have cells, so the image passes below reach the first item but not this
  // one.
  EXPECT_FALSE(view->cellForItemAtIndexPath(ui::IndexPath::forItem(2, 0)));
  view->loadImagesForOnscreenRows();
  // Comes straight after the first pass, well within 0.28 seconds, and is dropped, so the count is
  // 1 and not 2.
  view->loadImagesForOnscreenRows();
  EXPECT_EQ(1, first->imageRequests);
  view->delayLoadImagesForOnscreenRows();
  // Half a second is longer than the 0.28-second interval, so the delayed pass has run by the end
  // of it and brings the count from 1 to 2.
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_EQ(2, first->imageRequests);
}
