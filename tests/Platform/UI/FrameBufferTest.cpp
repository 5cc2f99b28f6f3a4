// The window's kept frame: nothing is drawn while nothing changes, a change
// repaints only where it shows, and the kept pixels always equal a full redraw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class FrameBufferTest : public uitest::UITest {
 protected:
  // A timeline-like screen: a photo, an avatar with a round clip, two labels
  // per row in a scroll view, a bar with a shadow on top.
  void build() {
    window->setBackgroundColor(Color::whiteColor());
    scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setBackgroundColor(Color::rgb(0.95, 0.95, 0.95, 1));
    scroll->setContentSize({320, 6 * 120});
    window->addSubview(scroll);
    for (int i = 0; i < 6; ++i) {
      auto row = std::make_shared<View>(Rect{0, i * 120.0, 320, 118});
      row->setBackgroundColor(Color::whiteColor());
      auto photo = std::make_shared<ImageView>(Image::filled({60, 60}, 0.2 + 0.1 * i, 0.4, 0.7, 1));
      photo->setFrame({210, 10, 100, 100});
      row->addSubview(photo);
      auto avatar = std::make_shared<ImageView>(Image::filled({20, 20}, 0.9, 0.3, 0.2, 1));
      avatar->setFrame({10, 10, 40, 40});
      avatar->layer().setCornerRadius(20);
      avatar->setClipsToBounds(true);
      row->addSubview(avatar);
      auto name = std::make_shared<Label>(Rect{60, 12, 140, 20});
      name->setText("name " + std::to_string(i));
      row->addSubview(name);
      auto detail = std::make_shared<Label>(Rect{60, 40, 140, 20});
      detail->setText("detail line " + std::to_string(i));
      detail->setTextColor(Color::rgb(0.5, 0.5, 0.5, 1));
      row->addSubview(detail);
      scroll->addSubview(row);
      rows.push_back(row);
      names.push_back(name);
    }
    bar = std::make_shared<View>(Rect{0, 0, 320, 44});
    bar->setBackgroundColor(Color::rgb(0.1, 0.5, 0.9, 0.9));
    bar->layer().setShadowOpacity(0.5);
    bar->layer().setShadowOffset({0, 2});
    window->addSubview(bar);
  }

  // The kept frame, byte for byte, is a full redraw of the window.
  void expectEqualsFullRedraw(FrameBuffer& fb, const std::string& step) {
    SCOPED_TRACE(step);
    ImageRef kept = fb.image();
    ImageRef full = FrameBuffer::renderFull(*window, 2);
    ASSERT_TRUE(kept && full);
    ASSERT_EQ(kept->pixelWidth(), full->pixelWidth());
    ASSERT_EQ(kept->pixelHeight(), full->pixelHeight());
    size_t differ = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (size_t i = 0; i < kept->pixels().size(); ++i) {
      if (kept->pixels()[i] == full->pixels()[i]) continue;
      ++differ;
      int x = static_cast<int>(i % kept->pixelWidth()), y = static_cast<int>(i / kept->pixelWidth());
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    EXPECT_EQ(differ, 0u) << "between pixels (" << x0 << ", " << y0 << ") and (" << x1 << ", " << y1 << ")" << std::hex
                          << " kept " << (differ ? kept->rgbaAt(x0, y0) : 0) << " full "
                          << (differ ? full->rgbaAt(x0, y0) : 0);
  }

  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<View> bar;
  std::vector<ViewRef> rows;
  std::vector<std::shared_ptr<Label>> names;
};

// A copy of the frame kept as the window host keeps its texture: after every
// update() that drew, it takes what copyChanged() hands it, and nothing else.
class FrameCopy {
 public:
  FrameCopy(FrameBuffer& fb, View& root) : fb_(fb), root_(root) {
    fb_.update(root_, 2);
    pixels_ = fb_.image()->pixels();
  }
  void update() {
    if (!fb_.update(root_, 2)) return;
    const int width = fb_.pixelWidth();
    fb_.copyChanged([&](const PixelRect& r, const unsigned char* first) {
      for (int y = 0; y < r.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(first + static_cast<size_t>(y) * fb_.stride());
        std::copy(row, row + r.width, pixels_.begin() + static_cast<long>(r.y + y) * width + r.x);
      }
    });
  }
  // Pixels of the copy unlike the frame's.
  size_t differing() const {
    const auto frame = fb_.image()->pixels();
    size_t n = 0;
    for (size_t i = 0; i < frame.size(); ++i) n += frame[i] != pixels_[i];
    return n;
  }

 private:
  FrameBuffer& fb_;
  View& root_;
  std::vector<uint32_t> pixels_;
};

// Rows of a chat list: a name on the left, a time on the right.
class ChatRows : public TableViewDataSource {
 public:
  long tableViewNumberOfRowsInSection(TableView&, long) override { return 30; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("chat");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "chat");
    cell->textLabel()->setText("person " + std::to_string(p.row));
    cell->detailTextLabel()->setText(std::to_string(10 + p.row % 12) + ":" + std::to_string(10 + p.row * 7 % 50));
    return cell;
  }
};

}  // namespace

TEST_F(FrameBufferTest, DrawsNothingUnchangedAndOnlyAChangedLabel) {
  build();
  FrameBuffer fb;
  ASSERT_TRUE(fb.update(*window, 2));
  EXPECT_EQ(fb.lastDamagedPixels(), 640 * 960);
  // Time passes, the loop turns, layout runs: nothing changed, nothing drawn.
  fnd::RunLoop::main().runFor(5);
  EXPECT_FALSE(fb.update(*window, 2));
  EXPECT_FALSE(fb.update(*window, 2));
  EXPECT_EQ(fb.framesDrawn(), 1u);

  // One label's text: only the box its text may reach (with the antialiasing
  // margin) is drawn.
  names[2]->setText("another name");
  ASSERT_TRUE(fb.update(*window, 2));
  Rect box = names[2]->convertRectToView(names[2]->drawingBounds(), nullptr);
  // Tiles are redrawn whole: each damaged tile meets the box (with the ink
  // margin in pixels, the pad and the rounding out).
  const int slack = 2 * 2 + 2;
  for (const PixelRect& r : fb.lastDamage()) {
    EXPECT_LT(r.x, box.maxX() * 2 + slack);
    EXPECT_LT(r.y, box.maxY() * 2 + slack);
    EXPECT_GT(r.x + r.width, box.x() * 2 - slack);
    EXPECT_GT(r.y + r.height, box.y() * 2 - slack);
  }
  EXPECT_LE(fb.lastDamagedPixels(), 640 * 960 / 4);
  EXPECT_GT(fb.lastDamagedPixels(), 0);
  EXPECT_EQ(fb.framesDrawn(), 2u);
  expectEqualsFullRedraw(fb, "label");
  EXPECT_FALSE(fb.update(*window, 2));
}

TEST_F(FrameBufferTest, PartialRedrawsEqualAFullRedraw) {
  build();
  FrameBuffer fb;
  fb.update(*window, 2);
  expectEqualsFullRedraw(fb, "first frame");
  std::srand(18);
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  std::vector<Step> steps = {
      {"text", [&] { names[1]->setText("a longer name than before"); }},
      {"scroll 10",
       [&] {
         scroll->setContentOffset({0, 10});
       }},
      {"scroll 7.5",
       [&] {
         scroll->setContentOffset({0, 17.5});
       }},
      {"colour", [&] { rows[3]->setBackgroundColor(Color::rgb(1, 0.9, 0.8, 1)); }},
      {"alignment", [&] { names[4]->setTextAlignment(TextAlignment::Right); }},
      {"text shadow", [&] { names[5]->setShadowColor(Color::rgb(1, 0, 0, 1)); }},
      {"hide", [&] { names[0]->setHidden(true); }},
      {"show", [&] { names[0]->setHidden(false); }},
      {"alpha", [&] { rows[2]->setAlpha(0.5); }},
      {"animate move and fade",
       [&] {
         View::animate(0.3, [&] {
           rows[4]->setFrame({20, 4 * 120.0 + 5, 300, 118});
           bar->setAlpha(0.6);
         });
         fnd::RunLoop::main().runFor(0.35);
       }},
      {"rotate", [&] { names[3]->setTransform(AffineTransform::rotation(0.3)); }},
      {"remove", [&] { rows[1]->removeFromSuperview(); }},
      {"add",
       [&] {
         auto extra = std::make_shared<Label>(Rect{30, 300, 200, 30});
         extra->setText("added");
         extra->setBackgroundColor(Color::rgb(0.8, 1, 0.8, 1));
         scroll->addSubview(extra);
       }},
      {"to front", [&] { scroll->bringSubviewToFront(rows[0]); }},
      {"corner and border",
       [&] {
         rows[5]->layer().setCornerRadius(12);
         rows[5]->layer().setBorderWidth(3);
       }},
      {"scroll back",
       [&] {
         scroll->setContentOffset({0, 0});
       }},
  };
  // Then random scrolls and text changes.
  for (int i = 0; i < 12; ++i) {
    if (i % 2 == 0) {
      double y = std::rand() % 240 + (std::rand() % 4) * 0.25;
      steps.push_back({"random scroll", [&, y] { scroll->setContentOffset({0, y}); }});
    } else {
      int row = std::rand() % 6;
      steps.push_back({"random text", [&, row, i] { names[row]->setText("text " + std::to_string(i)); }});
    }
  }
  int partial = 0;
  for (auto& step : steps) {
    step.change();
    fb.update(*window, 2);
    if (fb.lastDamagedPixels() < 640 * 960) ++partial;
    expectEqualsFullRedraw(fb, step.name);
  }
  EXPECT_GE(partial, 10);
}

// A scroll by whole pixels moves the kept pixels of the scroll view and draws
// only what comes into view and what lies over it (the bar and its shadow);
// a finger drag draws the indicator's strip as it comes and goes.
TEST_F(FrameBufferTest, AScrollMovesKeptPixelsAndDrawsWhatComesIntoView) {
  build();
  FrameBuffer fb;
  fb.update(*window, 2);
  const int64_t screen = 640 * 960;
  for (double y : {10.0, 30.0, 25.5, 120.0, 0.0}) {
    scroll->setContentOffset({0, y});
    ASSERT_TRUE(fb.update(*window, 2));
    // 10 points down: 20 rows come into view at the bottom (one row of tiles)
    // and the bar's tiles at the top are drawn again.
    if (y == 10.0) {
      EXPECT_LE(fb.lastDamagedPixels(), screen / 4);
    }
    expectEqualsFullRedraw(fb, "scroll to " + std::to_string(y));
  }
  // A view under a moving scroll changes too: both are drawn right.
  names[0]->setText("changed while scrolling");
  scroll->setContentOffset({0, 40});
  fb.update(*window, 2);
  expectEqualsFullRedraw(fb, "change and scroll");

  // A drag shows the indicator while the content follows the finger; it goes
  // once the content comes to rest.
  driver->touchDown({160, 400});
  for (int i = 1; i <= 6; ++i) {
    driver->touchMove({160, 400 - 25.0 * i});
    fb.update(*window, 2);
    expectEqualsFullRedraw(fb, "dragging " + std::to_string(i));
  }
  EXPECT_TRUE(scroll->isDragging());
  driver->touchUp({160, 250});
  for (int i = 0; i < 600 && scroll->isDecelerating(); ++i) {
    driver->advanceFrames(1);
    fb.update(*window, 2);
    if (i % 10 == 0) expectEqualsFullRedraw(fb, "decelerating " + std::to_string(i));
  }
  EXPECT_FALSE(scroll->isDecelerating());
  expectEqualsFullRedraw(fb, "at rest");
  // A scroll view with a clear background over a parent of one opaque colour
  // moves its pixels too (a list's table over its page); a view painted under
  // it in the parent makes it draw again.
  {
    auto page = std::make_shared<View>(Rect{0, 0, 320, 480});
    page->setBackgroundColor(Color::rgb(0.95, 0.94, 0.92, 1));
    window->insertSubview(page, 0);
    scroll->setBackgroundColor(Color::clearColor());
    page->addSubview(scroll);
    scroll->setContentOffset({0, 0});
    fb.update(*window, 2);
    scroll->setContentOffset({0, 10});
    ASSERT_TRUE(fb.update(*window, 2));
    EXPECT_LE(fb.lastDamagedPixels(), screen / 4) << "moved, not drawn again";
    expectEqualsFullRedraw(fb, "clear over a plain parent");
    // A plain view of no colour over it all (a container of overlays) adds no
    // pixels of its own to draw again.
    auto overlay = std::make_shared<View>(Rect{0, 0, 320, 480});
    window->addSubview(overlay);
    fb.update(*window, 2);
    scroll->setContentOffset({0, 14});
    ASSERT_TRUE(fb.update(*window, 2));
    EXPECT_LE(fb.lastDamagedPixels(), screen / 4) << "the clear overlay is not drawn again";
    expectEqualsFullRedraw(fb, "under a clear overlay");
    overlay->removeFromSuperview();
    auto under = std::make_shared<View>(Rect{0, 200, 320, 40});
    under->setBackgroundColor(Color::rgb(0.8, 0.1, 0.1, 1));
    page->insertSubview(under, 0);
    for (int i = 0; i < 4; ++i) rows[i]->setBackgroundColor(Color::clearColor());
    fb.update(*window, 2);
    scroll->setContentOffset({0, 20});
    ASSERT_TRUE(fb.update(*window, 2));
    EXPECT_GT(fb.lastDamagedPixels(), screen / 2) << "drawn again over what lies under it";
    expectEqualsFullRedraw(fb, "clear over a painted sibling");
    under->removeFromSuperview();
    for (int i = 0; i < 4; ++i) rows[i]->setBackgroundColor(Color::whiteColor());
    scroll->setBackgroundColor(Color::rgb(0.95, 0.95, 0.95, 1));
    window->insertSubview(scroll, 0);
    page->removeFromSuperview();
  }
  // A scroll view seen through a translucent parent keeps no pixels to move.
  auto holder = std::make_shared<View>(Rect{0, 0, 320, 480});
  holder->setAlpha(0.8);
  window->insertSubview(holder, 0);
  holder->addSubview(scroll);
  fb.update(*window, 2);
  scroll->setContentOffset({0, 60});
  fb.update(*window, 2);
  expectEqualsFullRedraw(fb, "translucent parent");
  // Nor does one inside a rounded clip, whose corners do not move.
  holder->setAlpha(1);
  holder->layer().setCornerRadius(24);
  holder->setClipsToBounds(true);
  fb.update(*window, 2);
  scroll->setContentOffset({0, 80});
  fb.update(*window, 2);
  expectEqualsFullRedraw(fb, "rounded clip");
}

// What a frame changed is all a copy of it needs: a copy that takes only what
// copyChanged() hands it (as the window host's texture does) stays the frame
// through whole-pixel scrolls, whose kept pixels move without being
// repainted, a finger drag and the deceleration after it. (Given only the
// repainted tiles, the copy kept the rows of the frame before over the
// scrolled ones.)
TEST_F(FrameBufferTest, ACopyTakingWhatChangedStaysTheFrameThroughMovedPixels) {
  build();
  FrameBuffer fb;
  FrameCopy copy(fb, *window);
  for (double y : {10.0, 30.0, 120.0, 0.0}) {
    scroll->setContentOffset({0, y});
    copy.update();
    EXPECT_EQ(copy.differing(), 0u) << "scroll to " << y;
  }
  driver->touchDown({160, 400});
  for (int i = 1; i <= 6; ++i) {
    driver->touchMove({160, 400 - 25.0 * i});
    copy.update();
    EXPECT_EQ(copy.differing(), 0u) << "dragging " << i;
  }
  driver->touchUp({160, 250});
  for (int i = 0; i < 600 && scroll->isDecelerating(); ++i) {
    driver->advanceFrames(1);
    copy.update();
    ASSERT_EQ(copy.differing(), 0u) << "decelerating " << i;
  }
  expectEqualsFullRedraw(fb, "at rest");
}

// A chat list under a bar, pulled to refresh: a drag, its release and a
// fling while the refresh ends (its inset leaving over an animation, under
// the finger or while the content springs back to the top). At every frame
// the copy is the frame, and now and then the frame is a full redraw.
TEST_F(FrameBufferTest, ACopyStaysTheFrameThroughDragsAndFlingsWhileARefreshEnds) {
  window->setBackgroundColor(Color::whiteColor());
  auto rows = std::make_shared<ChatRows>();
  auto table = std::make_shared<TableView>(Rect{0, 64, 320, 416}, TableViewStyle::Plain);
  table->setBackgroundColor(Color::whiteColor());
  table->setDataSource(rows);
  auto refresh = std::make_shared<RefreshControl>();
  table->addSubview(refresh);
  table->sendSubviewToBack(refresh);
  window->addSubview(table);
  auto bar = std::make_shared<View>(Rect{0, 0, 320, 64});
  bar->setBackgroundColor(Color::rgb(0.85, 0.2, 0.16, 1));
  window->addSubview(bar);
  FrameBuffer fb;
  FrameCopy copy(fb, *window);
  int frames = 0, moved = 0;
  auto frame = [&](const std::string& step) {
    copy.update();
    // (Kept pixels moved: more changed than the tiles repainted.)
    moved += fb.lastChanged().size() > fb.lastDamage().size();
    ASSERT_EQ(copy.differing(), 0u) << step;
    if (++frames % 20 == 0) expectEqualsFullRedraw(fb, step);
  };
  // Pulled past the trigger and released: refreshing, the content springs
  // back to rest under the spinner.
  auto pull = [&](const std::string& name) {
    driver->touchDown({160, 120});
    for (int i = 1; i <= 12; ++i) {
      driver->touchMove({160, 120 + 15.0 * i});
      frame(name + " pulling " + std::to_string(i));
    }
    driver->touchUp({160, 300});
    for (int i = 0; i < 90; ++i) {
      driver->advanceFrames(1);
      frame(name + " springing back " + std::to_string(i));
    }
  };
  pull("first");
  ASSERT_TRUE(refresh->isRefreshing());
  ASSERT_EQ(table->contentOffset().y, -RefreshControl::kHeight);
  expectEqualsFullRedraw(fb, "refreshing");

  // A drag up the list; the refresh ends a few frames in, and the finger
  // flings before its animation is over.
  driver->touchDown({160, 400});
  for (int i = 1; i <= 12; ++i) {
    driver->touchMove({160, 400 - 6.0 * i});
    if (i == 4) refresh->endRefreshing();
    frame("drag " + std::to_string(i));
  }
  for (int i = 1; i <= 3; ++i) {
    driver->touchMove({160, 328 - 40.0 * i});
    frame("fling " + std::to_string(i));
  }
  driver->touchUp({160, 208});
  EXPECT_TRUE(table->isDecelerating());
  for (int i = 0; i < 600 && table->isDecelerating(); ++i) {
    driver->advanceFrames(1);
    frame("decelerating " + std::to_string(i));
  }
  expectEqualsFullRedraw(fb, "at rest");

  // Back at the top and pulled again; the refresh ends while the content
  // rests under the spinner (it springs to the top), and a drag and a fling
  // down the list begin before that is over.
  table->setContentOffset({0, 0});
  frame("top");
  pull("second");
  ASSERT_TRUE(refresh->isRefreshing());
  refresh->endRefreshing();
  driver->advanceFrames(3);
  frame("ending");
  driver->touchDown({160, 300});
  for (int i = 1; i <= 8; ++i) {
    driver->touchMove({160, 300 - 10.0 * i});
    frame("drag while ending " + std::to_string(i));
  }
  driver->touchMove({160, 160});
  frame("flick");
  driver->touchUp({160, 160});
  for (int i = 0; i < 600 && table->isDecelerating(); ++i) {
    driver->advanceFrames(1);
    frame("decelerating again " + std::to_string(i));
  }
  EXPECT_FALSE(refresh->isRefreshing());
  expectEqualsFullRedraw(fb, "at rest again");
  EXPECT_GT(moved, 20) << "frames that moved kept pixels";
}
