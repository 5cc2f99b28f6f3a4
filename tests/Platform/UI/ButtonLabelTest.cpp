/*
 * Checks the geometry and state rules of buttons, labels and image views with exact numbers. The
 * expected frames can be worked out by hand because text has fixed metrics: in 10-point type a
 * lower-case letter is 5 points wide, a digit 6 and a Chinese character 10. A test changes a
 * property, forces layout where frames are read from subviews, and compares the result.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class ButtonLabelTest : public uitest::UITest {
 protected:
  // A button 100 x 60 with a 20 x 20 image and an 8-letter title in 10-point
  // type (fixed metrics: 40 points wide).
  std::shared_ptr<Button> makeButton() {
    auto b = std::make_shared<Button>(Rect{0, 0, 100, 60});
    b->setImage(Image::filled({20, 20}, 1, 0, 0, 1), ControlState::Normal);
    b->setTitle("abcdefgh", ControlState::Normal);
    b->titleLabel()->setFont(Font::systemFont(10));
    // Subview frames are set by layout, so it is forced here and again after each later change
    // whose frames are read.
    b->layoutIfNeeded();
    return b;
  }
};

}  // namespace

TEST_F(ButtonLabelTest, ImageLeftOfTitleCentredTogether) {
  auto b = makeButton();
  double th = Font::systemFont(10)->lineHeight();
  // Image and title together take 20 + 40 = 60 of the 100 points, which leaves 20 on each side;
  // vertically (60 - 20) / 2 = 20.
  EXPECT_EQ(b->imageView()->frame(), (Rect{20, 20, 20, 20}));
  EXPECT_EQ(b->titleLabel()->frame(), (Rect{40, 30 - th / 2, 40, th}));
}

TEST_F(ButtonLabelTest, InsetsPutTheImageAboveTheTitle) {
  auto b = makeButton();
  double iw = 20, ih = 20, tw = 40, th = Font::systemFont(10)->lineHeight(), s = 4;
  // An inset on one side moves the centred content by half its amount. The image centre goes from
  // 30 to 30 + 40 / 2 = 50 and the title centre from 60 to 60 - 20 / 2 = 50. Vertically the image
  // rises by th / 2 and the title drops by (20 + 4) / 2 = 12, so the gap between them is s / 2 = 2
  // and not s.
  b->setImageEdgeInsets({-th, 0, 0, -tw});
  b->setTitleEdgeInsets({0, -iw, -(ih + s), 0});
  b->layoutIfNeeded();
  Rect img = b->imageView()->frame(), title = b->titleLabel()->frame();
  EXPECT_DOUBLE_EQ(img.midX(), 50);
  EXPECT_DOUBLE_EQ(title.midX(), 50);
  EXPECT_NEAR(title.minY() - img.maxY(), s / 2, 1e-9);
}

TEST_F(ButtonLabelTest, LeftAlignmentAndNarrowTitles) {
  auto b = makeButton();
  b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
  b->setContentEdgeInsets({0, 5, 0, 0});
  b->layoutIfNeeded();
  EXPECT_EQ(b->imageView()->frame().x(), 5);
  EXPECT_EQ(b->titleLabel()->frame().x(), 25);
  b->setFrame({0, 0, 45, 60});  // 40 left after the image and inset: the title narrows
  b->layoutIfNeeded();
  // 45 wide less the inset of 5 and the image of 20 leaves 20, half of what the title wants. The
  // image keeps its size.
  EXPECT_EQ(b->titleLabel()->frame().width(), 20);
}

TEST_F(ButtonLabelTest, StatesFallBackToNormal) {
  auto b = std::make_shared<Button>(Rect{0, 0, 10, 10});
  b->setTitle("normal", ControlState::Normal);
  b->setTitle("selected", ControlState::Selected);
  b->setTitleColor(Color::redColor(), ControlState::Highlighted);
  EXPECT_EQ(b->currentTitle(), "normal");
  b->setHighlighted(true);
  // Fallback works per attribute: the highlighted state has a colour of its own but no title, so
  // the two come from different states.
  EXPECT_EQ(b->currentTitle(), "normal");
  EXPECT_TRUE(colorsEqual(b->currentTitleColor(), Color::redColor()));
  b->setSelected(true);  // selected + highlighted falls back to selected
  EXPECT_EQ(b->currentTitle(), "selected");
  EXPECT_EQ(b->titleLabel()->text(), "selected");
  // This getter reports what was set for that very state, without the fallback that currentTitle
  // applies.
  EXPECT_EQ(b->titleForState(ControlState::Highlighted), "");
  b->setHighlighted(false);
  b->setSelected(false);
  EXPECT_TRUE(colorsEqual(b->currentTitleColor(), Color::whiteColor()));  // custom buttons default to white
}

TEST_F(ButtonLabelTest, ButtonSizeToFitCoversContentAndBackground) {
  auto b = makeButton();
  b->sizeToFit();
  // Width is the sum of image and title, 20 + 40; height is that of the taller one, the image.
  EXPECT_EQ(b->frame().size, (Size{60, 20}));
  b->setBackgroundImage(Image::filled({80, 30}, 0, 0, 0, 1), ControlState::Normal);
  b->sizeToFit();
  EXPECT_EQ(b->frame().size, (Size{80, 30}));
}

TEST_F(ButtonLabelTest, LabelSizesAndWrapsUnderFixedMetrics) {
  auto label = std::make_shared<Label>(Rect{0, 0, 25, 100});
  label->setFont(Font::systemFont(10));
  double lh = Font::systemFont(10)->lineHeight();
  label->setText("ab中文12");  // 5 + 5 + 10 + 10 + 6 + 6
  // A single line is measured at its full 42 points, even though that exceeds the 25 offered.
  EXPECT_EQ(label->sizeThatFits({25, 100}), (Size{42, lh}));
  label->setText("中文中文中文");
  label->setNumberOfLines(0);
  // Two 10-point characters fit in 25 and a third would need 30, so six characters make three
  // lines of 20. Zero lines means no limit.
  EXPECT_EQ(label->sizeThatFits({25, 100}), (Size{20, 3 * lh}));
  label->setNumberOfLines(2);
  EXPECT_EQ(label->sizeThatFits({25, 100}).height, 2 * lh);
  label->setNumberOfLines(1);
  label->sizeToFit();
  EXPECT_EQ(label->frame(), (Rect{0, 0, 60, lh}));
  label->setText("");
  // Empty text takes no height either, not even that of one line.
  EXPECT_EQ(label->sizeThatFits({25, 100}), (Size{0, 0}));
}

TEST_F(ButtonLabelTest, LabelTruncatesAtTheTail) {
  auto label = std::make_shared<Label>(Rect{0, 0, 30, 20});
  label->setFont(Font::systemFont(10));
  label->setText("abcdefghij");  // 50 wide
  TextLayout l = label->currentLayout();
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_TRUE(l.lines[0].truncated);
  // Five letters take 25 of the 30 points and the rest goes to the ellipsis.
  EXPECT_EQ(l.lines[0].displayText, "abcde\u2026");
  label->setLineBreakMode(LineBreakMode::TruncateHead);
  EXPECT_EQ(label->currentLayout().lines[0].displayText, "\u2026fghij");
  label->setText("abc");
  EXPECT_FALSE(label->currentLayout().lines[0].truncated);
}

TEST_F(ButtonLabelTest, ImageViewSizesToItsImageAndPlacesByContentMode) {
  auto iv = std::make_shared<ImageView>(Image::filled({30, 10}, 0, 0, 1, 1));
  EXPECT_EQ(iv->frame(), (Rect{0, 0, 30, 10}));
  iv->setFrame({0, 0, 60, 60});
  iv->setContentMode(ContentMode::ScaleAspectFit);
  // The scale is the smaller of 60 / 30 and 60 / 10, so 2: the image becomes 60 x 20 and is
  // centred at (60 - 20) / 2 = 20.
  EXPECT_EQ(iv->imageRect(), (Rect{0, 20, 60, 20}));
  iv->setContentMode(ContentMode::BottomRight);
  // Corner modes do not scale: the origin is (60 - 30, 60 - 10).
  EXPECT_EQ(iv->imageRect(), (Rect{30, 50, 30, 10}));
  iv->setHighlightedImage(Image::filled({5, 5}, 0, 0, 0, 1));
  iv->setHighlighted(true);
  EXPECT_EQ(iv->displayedImage()->size(), (Size{5, 5}));
}
