/*
 * Checks text measurement, attributed strings and the two text controls against worked-out
 * numbers. Apart from one Pango case, expected widths are plain sums of the fixed advances that
 * the fixture selects, and heights are multiples of the font's line height. The control cases send
 * taps and keys through the fixture's driver, and text positions count UTF-16 units.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/TextView.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {
class TextTest : public uitest::UITest {};

// An empty replacement passes before s[0] is read; otherwise only the first byte decides. The lead
// byte of 中 or an emoji lies outside '0' to '9', so those pass. Refusals count in asked too.
struct NoDigits : TextFieldDelegate {
  int asked = 0;
  bool textFieldShouldChangeCharactersInRange(TextField&, TextRange, const std::string& s) override {
    ++asked;
    return s.empty() || !(s[0] >= '0' && s[0] <= '9');
  }
};
}  // namespace

TEST_F(TextTest, FixedAdvancesPerClassOfCharacter) {
  struct Case {
    const char* text;
    double width;
  } cases[] = {{"a", 5}, {"中", 10}, {"7", 6}, {" ", 2.5}, {"，", 10}, {"😀", 10}, {"e\u0301", 5}, {"a b", 12.5}};
  auto font = Font::systemFont(10);
  for (auto& c : cases) EXPECT_DOUBLE_EQ(TextMeasurer::current().lineWidth(c.text, *font), c.width) << c.text;
}

// The width reported is that of the widest line, not the limit: 35 points hold three characters of
// 10, which gives 30, and seven characters make lines of 3 + 3 + 1.
TEST_F(TextTest, BoundingSizeWrapsWordsAndCjkAndCapsTheHeight) {
  auto font = Font::systemFont(10);
  double lh = font->lineHeight();
  auto& m = TextMeasurer::current();
  // "hello world" is 52.5 wide; " foo" does not fit in 60 any more.
  EXPECT_EQ(m.boundingSize("hello world foo", *font, {60, 10000}), (Size{52.5, 2 * lh}));
  // Chinese breaks between characters: three per 35-point line.
  EXPECT_EQ(m.boundingSize("一二三四五六七", *font, {35, 10000}), (Size{30, 3 * lh}));
  // Only the lines that fit the height count, but always one.
  EXPECT_EQ(m.boundingSize("一二三四五六七", *font, {35, 2 * lh + 1}).height, 2 * lh);
  EXPECT_EQ(m.boundingSize("一二三四五六七", *font, {35, 1}).height, lh);
  // A word longer than the width is cut by characters.
  EXPECT_EQ(m.boundingSize("abcdefghij", *font, {20, 10000}), (Size{20, 3 * lh}));
  // Line breaks start new lines; an empty text measures zero.
  EXPECT_EQ(m.boundingSize("a\n\nb", *font, {100, 10000}).height, 3 * lh);
  EXPECT_EQ(m.boundingSize("", *font, {100, 100}), (Size{0, 0}));
}

TEST_F(TextTest, SuggestedFrameSizeHonoursParagraphStyle) {
  TextAttributes a;
  a.font = Font::systemFont(10);
  ParagraphStyle ps;
  // Spacing goes between lines, not after the last: six characters at three per line give two
  // lines and one gap of 4.
  ps.lineSpacing = 4;
  a.paragraphStyle = ps;
  AttributedString s("一二三四五六", a);
  Size size = TextMeasurer::current().suggestedFrameSize(s, {35, 1e9});
  EXPECT_EQ(size, (Size{30, 2 * a.font->lineHeight() + 4}));
}

TEST_F(TextTest, AttributedRangesCountUtf16Units) {
  TextAttributes plain;
  // The letter a is unit 0, the emoji's surrogate pair is 1 and 2, and b is 3. Ranges are a start
  // and a length.
  AttributedString s("a😀b", plain);
  EXPECT_EQ(s.length(), 4u);
  TextAttributes red;
  red.foregroundColor = Color::redColor();
  s.addAttributes(red, {1, 2});
  ASSERT_EQ(s.runs().size(), 3u);
  EXPECT_EQ(s.textOfRange({1, 2}), "😀");
  EXPECT_TRUE(colorsEqual(s.attributesAt(2).foregroundColor, Color::redColor()));
  EXPECT_EQ(s.attributesAt(3).foregroundColor, nullptr);
  AttributedString sub = s.substring({1, 3});
  EXPECT_EQ(sub.string(), "😀b");
}

TEST_F(TextTest, PangoBackendMeasuresTheRealFont) {
  // The backend is shared state, so it is switched before current() is asked; TearDown puts the
  // fixed one back.
  TextMeasurer::useBackend(TextMeasurer::Backend::Pango);
  auto font = Font::systemFont(20);
  auto& m = TextMeasurer::current();
  EXPECT_NEAR(m.lineWidth("中文", *font), 40, 0.5);  // CJK glyphs are one em wide
  double latin = m.lineWidth("abc", *font);
  EXPECT_GT(latin, 15);
  EXPECT_LT(latin, 45);
  // Three 20-point characters fit in 70, so the widest line is 60.
  Size s = m.boundingSize("一二三四五六七", *font, {70, 10000});
  EXPECT_NEAR(s.width, 60, 0.5);
  EXPECT_DOUBLE_EQ(s.height, 3 * font->lineHeight());
}

TEST_F(TextTest, TextFieldTypingGoesThroughTheDelegate) {
  auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
  window->addSubview(field);
  auto d = std::make_shared<NoDigits>();
  field->setDelegate(d);
  int changed = 0, notified = 0;
  field->addTarget(
      nullptr, "c", [&](const fnd::ObjectRef&) { ++changed; }, ControlEvent::EditingChanged);
  auto token = fnd::NotificationCenter::defaultCenter().observe(kTextFieldTextDidChangeNotification,
                                                                [&](const fnd::Notification&) { ++notified; });
  driver->tap({50, 20});
  ASSERT_TRUE(field->isFirstResponder());
  driver->typeText("中a1😀");
  EXPECT_EQ(field->text(), "中a😀");
  // Four characters are offered and the digit is refused, which leaves three changes for the
  // target and the observer.
  EXPECT_EQ(d->asked, 4);
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(notified, 3);
  // The caret ends at 1 + 1 + 2 = 4, as the emoji takes two units.
  EXPECT_EQ(field->selectedRange(), (TextRange{4, 0}));
  driver->pressBackspace();  // the emoji is one key
  EXPECT_EQ(field->text(), "中a");
  bool returned = false;
  field->addTarget(
      nullptr, "r", [&](const fnd::ObjectRef&) { returned = true; }, ControlEvent::EditingDidEndOnExit);
  driver->pressReturn();
  EXPECT_TRUE(returned);
  // Three insertions and one backspace make 4; neither Return nor setText adds to it.
  field->setText("code");  // code changes tell nobody
  EXPECT_EQ(changed, 4);
}

TEST_F(TextTest, TextViewCaretRectsFollowTheLines) {
  auto tv = std::make_shared<TextView>(Rect{0, 0, 100, 200});
  tv->setFont(Font::systemFont(10));
  double lh = Font::systemFont(10)->lineHeight();
  tv->setText("abc");
  Rect start = tv->caretRectForPosition(0), end = tv->caretRectForPosition(3);
  EXPECT_EQ(start.y(), 8);
  EXPECT_EQ(end.y() - start.y(), 0);
  EXPECT_EQ(end.x() - start.x(), 15);
  // 100 - 10 of padding leaves 90: ten CJK characters wrap after nine.
  tv->setText("一二三四五六七八九十");
  EXPECT_EQ(tv->caretRectForPosition(10).y() - tv->caretRectForPosition(0).y(), lh);
  tv->setText("a\n");
  // Position 2 lies behind the line break, so the caret belongs on the empty last line.
  EXPECT_EQ(tv->caretRectForPosition(2).y() - tv->caretRectForPosition(0).y(), lh);
}
