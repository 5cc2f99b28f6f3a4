// The paged grid layout (pages of rows of equal cells, laid side by side) and
// the twin placeholder text view (15-point font, placeholder two points in,
// content height up to 10000 + 10).
#include <gtest/gtest.h>

#include <string>

#include "Class/Controllers/Publish/HJPublishTextView.h"
#include "Class/Controllers/Publish/JXCustomKeyboardFlowLayoutOld.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Checks a paging grid layout and a placeholder text view on a bare screen that adds nothing to
// its base controller. The grid test feeds a collection view from a counting data source, forces a
// layout pass, then reads the layout's figures and one probed cell frame. The text view test
// measures a long text, edits the field and renders it.
class LayoutHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(LayoutHostScreen, QVRXBaseViewController)
};

class CountSource : public ui::CollectionViewDataSource {
 public:
  explicit CountSource(long n) : n_(n) {}
  long collectionViewNumberOfItemsInSection(ui::CollectionView&, long) override { return n_; }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               const ui::IndexPath& path) override {
    // The identifier has to match the one the test registers on the view before its first layout
    // pass.
    return view.dequeueReusableCellWithReuseIdentifier("cell", path);
  }

 private:
  long n_;
};

using ComposeLayoutsTest = testsupport::ScreenTest;

TEST_F(ComposeLayoutsTest, PagedGridPlacesPagesSideBySide) {
  struct Case {
    long count;
    ui::Size item, bounds;
    long columns, rows, pages;
    double width;
    long probe;
    ui::Point at;
  };
  // 40-point items in 280 x 120 give 7 columns by 3 rows, 21 a page, so 45 items need 3 pages and
  // 840 points. Item 21 opens the second page at x = 280; item 44 is third on the last page, at
  // 560 + 80.
  const std::vector<Case> cases = {
      {45, {40, 40}, {280, 120}, 7, 3, 3, 840, 21, {280, 0}},
      {45, {40, 40}, {280, 120}, 7, 3, 3, 840, 44, {280 * 2 + 80, 0}},
      {10, {50, 50}, {280, 120}, 5, 2, 1, 280, 7, {100, 50}},
      // An item larger than the bounds: one a page.
      {3, {400, 200}, {280, 120}, 1, 1, 3, 840, 2, {560, 0}},
      {0, {40, 40}, {280, 120}, 7, 3, 0, 0, 0, {0, 0}},
  };
  auto screen = host.open<LayoutHostScreen>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto layout = std::make_shared<JXCustomKeyboardFlowLayoutOld>();
    layout->setItemSize(c.item);
    auto view = std::make_shared<ui::CollectionView>(ui::Rect{0, 100, c.bounds.width, c.bounds.height}, layout);
    view->registerClassForCellWithReuseIdentifier<ui::CollectionViewCell>("cell");
    auto source = std::make_shared<CountSource>(c.count);
    view->setDataSource(source);
    screen->view()->addSubview(view);
    // Runs the layout now; the counts and content size below are read straight after it.
    view->layoutIfNeeded();
    EXPECT_EQ(layout->columns(), c.columns);
    EXPECT_EQ(layout->rows(), c.rows);
    EXPECT_EQ(layout->pages(), c.pages);
    EXPECT_DOUBLE_EQ(view->contentSize().width, c.width);
    EXPECT_DOUBLE_EQ(view->contentSize().height, c.bounds.height);
    // The empty rect still yields attributes for each item, so the result is not narrowed to the
    // rect asked for.
    EXPECT_EQ(layout->layoutAttributesForElementsInRect({}).size(), static_cast<size_t>(c.count));
    // With no items there is no index path to probe.
    if (c.count > 0) {
      auto frame = layout->frameForItemAtIndexPath(ui::IndexPath::forItem(c.probe, 0));
      EXPECT_EQ(frame.origin, c.at);
      EXPECT_EQ(frame.size, c.item);
    }
    view->removeFromSuperview();
  }
}

TEST_F(ComposeLayoutsTest, TwinTextViewMeasuresUpTo10000) {
  auto screen = host.open<LayoutHostScreen>();
  auto field = std::make_shared<HJPublishTextView>(ui::Rect{30, 120, 300, 100}, "说点什么");
  field->setBackgroundColor(ui::Color::clearColor());
  field->addToSuperView(*screen->view());
  host.settle();
  EXPECT_DOUBLE_EQ(field->font()->pointSize(), 15);
  const auto& label = field->placeHolderLabel();
  // The label is placed in the screen's coordinates: the field's x of 30 plus two points.
  EXPECT_DOUBLE_EQ(UIViewTools::left(*label), 32);
  EXPECT_DOUBLE_EQ(UIViewTools::top(*label), 120);
  std::string tall;
  // At 15 points or more a line, 800 lines pass 12000 points, so the height stops at the limit.
  for (int i = 0; i < 800; ++i) tall += "很长很长的一行字\n";
  field->reSizeContentSizeWithText(tall);
  EXPECT_DOUBLE_EQ(field->contentSize().height, 10010);
  field->becomeFirstResponder();
  field->insertText("a");
  EXPECT_TRUE(label->isHidden());
  // One deletion empties the field again: the measured text was never its content.
  field->deleteBackward();
  EXPECT_FALSE(label->isHidden());
  auto picture = host.render();
  picture.write("twin");
  EXPECT_GT(picture.countWhere(label->convertRectToView(label->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 235; }),
            20u)
      << "the placeholder is drawn";
}

}  // namespace
