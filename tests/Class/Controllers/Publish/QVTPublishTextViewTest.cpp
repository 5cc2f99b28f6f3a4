// The placeholder text view: the placeholder two points in, in light grey,
// hidden by typing and by a set text and shown again by an edit that empties
// the field; a refused replace changes nothing and reports nothing; the
// content height capped at 1000 + 10; the caret kept 20 points above the bottom;
// a text given before the field has its frame is seen once it has one. Its
// twin on the platform text view (HJPublishTextView): the 15-point system font,
// the height capped at 10000 + 10, the same placeholder and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Publish/HJPublishTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/support/client/ScreenTest.h"

namespace {

class TextHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(TextHostScreen, QVRXBaseViewController)
};

class TextScreenDelegate : public ui::TextViewDelegate {
 public:
  bool textViewShouldChangeTextInRange(ui::TextView&, ui::TextRange range, const std::string& text) override {
    asked.push_back(text);
    return allow;
  }
  void textViewDidChange(ui::TextView& view) override { changes.push_back(view.text()); }
  bool allow = true;
  std::vector<std::string> asked;
  std::vector<std::string> changes;
};

class QVTPublishTextViewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    screen = host.open<TextHostScreen>();
    field = std::make_shared<QVTPublishTextView>(ui::Rect{40, 120, 300, 100}, "个性签名");
    field->setBackgroundColor(ui::Color::clearColor());
    field->setDelegate(owner);
    field->addToSuperView(*screen->view());
    host.settle();
  }
  std::shared_ptr<TextHostScreen> screen;
  std::shared_ptr<QVTPublishTextView> field;
  std::shared_ptr<TextScreenDelegate> owner = std::make_shared<TextScreenDelegate>();
};

TEST_F(QVTPublishTextViewTest, PlaceholderSitsTwoPointsInBesideTheField) {
  const auto& label = field->placeHolderLabel();
  EXPECT_EQ(label->superview().get(), screen->view().get());
  EXPECT_EQ(label->text(), "个性签名");
  EXPECT_DOUBLE_EQ(UIViewTools::left(*label), 42);
  EXPECT_DOUBLE_EQ(UIViewTools::top(*label), 120);
  EXPECT_DOUBLE_EQ(UIViewTools::height(*label), field->font()->lineHeight());
  auto picture = host.render();
  picture.write("placeholder");
  // Light grey text pixels in the label's box, none of the text colour.
  auto box = label->convertRectToView(label->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(box,
                               [](uint32_t p) {
                                 int r = testsupport::pixels::red(p), g = testsupport::pixels::green(p),
                                     b = testsupport::pixels::blue(p);
                                 return r < 235 && r > 120 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
                               }),
            20u);
  // Offsets move it.
  field->setPlaceHolderLeftOffset(5);
  field->setPlaceHolderTopOffset(3);
  field->setNeedsLayout();
  field->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(UIViewTools::left(*label), 47);
  EXPECT_DOUBLE_EQ(UIViewTools::top(*label), 123);
}

TEST_F(QVTPublishTextViewTest, TypingAndSetTextHideThePlaceholder) {
  const auto& label = field->placeHolderLabel();
  field->becomeFirstResponder();
  field->insertText("a");
  EXPECT_TRUE(label->isHidden());
  field->deleteBackward();
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(label->isHidden());
  field->setText("签名");
  EXPECT_TRUE(label->isHidden());
  field->setText("");
  EXPECT_TRUE(label->isHidden()) << "an empty set text leaves the placeholder hidden until the next edit";
  field->insertText("x");
  field->deleteBackward();
  EXPECT_FALSE(label->isHidden());
}

TEST_F(QVTPublishTextViewTest, ReplaceGoesThroughTheFilter) {
  field->setText("你好世界");
  owner->allow = false;
  field->replaceNSRange(2, 0, "@");
  EXPECT_EQ(field->text(), "你好世界");
  EXPECT_TRUE(owner->changes.empty());
  ASSERT_EQ(owner->asked.size(), 1u);
  owner->allow = true;
  field->replaceNSRange(2, 1, "@");
  EXPECT_EQ(field->text(), "你好@界");
  EXPECT_EQ(owner->changes, (std::vector<std::string>{"你好@界"}));
  // UTF-16 units: an emoji is two.
  field->setText("a😀b");
  field->replaceNSRange(1, 2, "");
  EXPECT_EQ(field->text(), "ab");
}

TEST_F(QVTPublishTextViewTest, ContentHeightStopsAtOneThousandAndTen) {
  std::string tall;
  for (int i = 0; i < 200; ++i) tall += "很长很长的一行字\n";
  field->reSizeContentSizeWithText(tall);
  EXPECT_DOUBLE_EQ(field->contentSize().height, 1010);
  EXPECT_DOUBLE_EQ(field->contentSize().width, 300);
  field->reSizeContentSizeWithText("一");
  EXPECT_LT(field->contentSize().height, 60);
}

TEST_F(QVTPublishTextViewTest, CaretStaysTwentyPointsAboveTheBottom) {
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "第" + std::to_string(i) + "行\n";
  field->setText(lines);
  field->setSelectedRange({fnd::utf16Length(lines), 0});
  const double caret = field->caretRectForPosition(fnd::utf16Length(lines)).y();
  ASSERT_GT(caret + 20, 100);
  field->reSetContentOffset();
  EXPECT_DOUBLE_EQ(field->contentOffset().y, caret - 100 + 20);
  // A caret above the visible part scrolls up to it.
  field->setSelectedRange({0, 0});
  field->setContentOffset({0, 150});
  field->reSetContentOffset();
  EXPECT_DOUBLE_EQ(field->contentOffset().y, field->caretRectForPosition(0).y());
}

// The send screen's caption field is made without a frame and given a draft's
// caption, and the caption's change re-scrolls it, before the screen lays it
// out: the caption must not be scrolled out of sight.
TEST_F(QVTPublishTextViewTest, ATextGivenBeforeTheFrameIsSeenOnceLaidOut) {
  auto late = std::make_shared<QVTPublishTextView>(ui::Rect{}, "写点什么");
  late->setBackgroundColor(ui::Color::clearColor());
  late->setTextColor(ui::Color::blackColor());
  late->setFont(ui::Font::systemFont(13));
  late->addToSuperView(*screen->view());
  late->setText("傍晚的海边");
  late->reSetContentOffset();
  EXPECT_DOUBLE_EQ(late->contentOffset().y, 0);
  late->setFrame({40, 300, 300, 100});
  host.settle();
  EXPECT_DOUBLE_EQ(late->contentOffset().y, 0);
  EXPECT_TRUE(late->placeHolderLabel()->isHidden());
  // Dark text pixels in the top 30 points of the field as it shows.
  auto picture = host.render();
  picture.write("caption-before-frame");
  const ui::Rect firstLine = screen->view()->convertRectToView({40, 300, 300, 30}, nullptr);
  EXPECT_GT(picture.countWhere(firstLine, [](uint32_t p) { return testsupport::pixels::red(p) < 90; }), 30u);
}

// The twin: the system font of 15 points, the placeholder two points in at the
// top, the content height stopping at 10000 + 10, and an edit hiding the
// placeholder.
TEST_F(QVTPublishTextViewTest, TheTwinOnThePlatformViewHasItsFontAndTenThousandPoints) {
  auto twin = std::make_shared<HJPublishTextView>(ui::Rect{40, 260, 300, 100}, "说点什么");
  twin->addToSuperView(*screen->view());
  host.settle();
  ASSERT_TRUE(twin->font());
  EXPECT_DOUBLE_EQ(twin->font()->pointSize(), 15);
  EXPECT_DOUBLE_EQ(UIViewTools::left(*twin->placeHolderLabel()), 42);
  EXPECT_DOUBLE_EQ(UIViewTools::top(*twin->placeHolderLabel()), 260);
  std::string tall;
  for (int i = 0; i < 800; ++i) tall += "很长很长的一行字\n";
  twin->reSizeContentSizeWithText(tall);
  EXPECT_DOUBLE_EQ(twin->contentSize().height, 10010);
  twin->replaceNSRange(0, 0, "海");
  EXPECT_TRUE(twin->placeHolderLabel()->isHidden());
}

// Like its twin, it leaves the scroll alone before it has a frame.
TEST_F(QVTPublishTextViewTest, TheTwinGivenATextBeforeItsFrameStaysAtTheTop) {
  auto late = std::make_shared<HJPublishTextView>(ui::Rect{}, "写点什么");
  late->addToSuperView(*screen->view());
  late->setText("傍晚的海边");
  late->reSetContentOffset();
  EXPECT_DOUBLE_EQ(late->contentOffset().y, 0);
}

}  // namespace
