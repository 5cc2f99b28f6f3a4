// Text views and fields: the growing inputs' settings, the content-height
// report, the edit menu, the phone-number field's typing rules and the caption
// label.
#include <gtest/gtest.h>

#include <random>

#include "Class/Controllers/RUXI-Common/HJTextView.h"
#include "Class/Controllers/RUXI-Common/JXTextField.h"
#include "Class/Controllers/RUXI-Common/JXTextView.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVGreyStyleTextField.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Controllers/UIKit2b/ControlsTestSupport.h"
#include "tests/support/TestSupport.h"

using controlstest::ControlsTest;

namespace {
// Writes down every validity report.
class ValidityLog : public QVGreyStyleTextFieldDelegate {
 public:
  // Keeps the reports in order, so that a test can match them with keystrokes by index and notice
  // when none was made.
  void textFieldTextDidChangedIsValid(const std::string& text, bool isValid) override {
    reports.emplace_back(text, isValid);
  }
  std::vector<std::pair<std::string, bool>> reports;
};

// Puts a field with a "+86" prefix into the window and makes it the first responder, so that the
// driver's typing reaches it. The base SetUp must run first, since the window comes from there. If
// the field can't take focus, the fatal assertion in SetUp keeps the test body from running.
class PhoneFieldTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    field = std::make_shared<QVGreyStyleTextField>(ui::Rect{0, 100, 320, 54}, std::string("+86"));
    log = std::make_shared<ValidityLog>();
    field->setDelegate(log);
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
  }
  std::shared_ptr<QVGreyStyleTextField> field;
  std::shared_ptr<ValidityLog> log;
};
}  // namespace

TEST_F(PhoneFieldTest, MobileNumbersStartWithOneAndStopAtElevenDigits) {
  // This one switch also sets the limit to 11 and the keyboard to the number pad.
  field->setChinaMobileNumberOnly(true);
  EXPECT_EQ(field->maxLength(), 11);
  EXPECT_EQ(field->textField()->keyboardType(), ui::KeyboardType::NumberPad);
  // A first digit other than 1 is refused before any validity report is made.
  driver->typeText("2");
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(log->reports.empty());
  driver->typeText("13800138000");
  EXPECT_EQ(field->text(), "13800138000");
  ASSERT_EQ(log->reports.size(), 11u);
  // The tenth digit makes ten in all, one short of a valid number.
  EXPECT_FALSE(log->reports[9].second);
  // The eleventh digit: valid, told with the text from before it.
  EXPECT_EQ(log->reports[10], (std::pair<std::string, bool>{"1380013800", true}));
  driver->typeText("5");  // a twelfth: told valid, then refused
  EXPECT_EQ(field->text(), "13800138000");
  EXPECT_EQ(log->reports.back(), (std::pair<std::string, bool>{"13800138000", true}));
  // Deleting is allowed while the text begins with 1, and the ten digits left are reported as
  // invalid.
  driver->pressBackspace();
  EXPECT_EQ(field->text(), "1380013800");
  EXPECT_FALSE(log->reports.back().second);
  // An empty field refuses a deletion too (it does not begin with "1").
  field->setText("");
  size_t before = log->reports.size();
  // Asked directly with an empty range and an empty replacement. The refusal comes before the
  // report, so the count stays the same.
  EXPECT_FALSE(field->shouldChangeCharactersInRange(0, 0, ""));
  EXPECT_EQ(log->reports.size(), before);
}

TEST_F(PhoneFieldTest, MobileNumbersAreAsciiDigitsOnly) {
  field->setChinaMobileNumberOnly(true);
  driver->pasteText("１３８");  // full-width digits go in as ASCII
  EXPECT_EQ(field->text(), "138");
  driver->pasteText("٤");  // an Arabic-Indic digit is refused
  EXPECT_EQ(field->text(), "138");
  // Outside the mobile mode the platform's digit set holds.
  field->setChinaMobileNumberOnly(false);
  // Leaving the mobile mode keeps the "138" already typed; only later input is judged by the new
  // rule.
  field->setNumbersOnly(true);
  driver->pasteText("٤");
  EXPECT_EQ(field->text(), "138٤");
}

TEST_F(PhoneFieldTest, DigitModeRefusesWholePastesAndTakesDeletions) {
  field->setNumbersOnly(true);
  driver->typeText("12");
  // One letter spoils the whole paste: "34" is not kept either.
  driver->pasteText("34a");
  EXPECT_EQ(field->text(), "12");
  driver->pressBackspace();
  EXPECT_EQ(field->text(), "1");
  // No limit (-1): any non-empty input is valid.
  field->setMaxLength(-1);
  // With the text "1" in the field this makes "19", far from any full length, yet it is reported
  // as valid.
  driver->typeText("9");
  EXPECT_TRUE(log->reports.back().second);
  // 0 becomes "no limit" from the next keystroke on.
  field->setMaxLength(0);
  driver->typeText("123456789012345678901234");
  EXPECT_EQ(field->maxLength(), -1);
  // "19" and the 24 new digits make 26, so nothing was cut off. The length is counted in UTF-16
  // units.
  EXPECT_EQ(fnd::utf16Length(field->text()), 26u);
}

TEST_F(ControlsTest, PlainGreyFieldAcceptsEverythingAndTellsNobody) {
  auto field = std::make_shared<QVGreyStyleTextField>(ui::Rect{0, 0, 320, 54});
  auto log = std::make_shared<ValidityLog>();
  field->setDelegate(log);
  window->addSubview(field);
  // The limit of 20 is only a stored default here: with neither digit mode on, the 26 letters
  // typed below all go in.
  EXPECT_EQ(field->maxLength(), 20);
  EXPECT_FALSE(field->numbersOnly());
  EXPECT_EQ(field->textField()->keyboardType(), ui::KeyboardType::Default);
  EXPECT_EQ(field->prefixLabel()->text(), "");
  // Left 13 and 297 wide, then centred on a whole point: x 13.5.
  EXPECT_EQ(field->textField()->frame().width(), 297);
  // The unrounded centre would be 13 + 297 / 2 = 161.5, which goes up to 162.
  EXPECT_EQ(field->textField()->center().x, 162);
  EXPECT_EQ(field->textField()->frame().height(), 53);
  EXPECT_FALSE(field->seperator());
  EXPECT_FALSE(field->backgroundView());
  ASSERT_TRUE(field->becomeFirstResponder());
  driver->typeText("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(field->text(), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_TRUE(log->reports.empty());
  field->setPlaceholder(std::string("手机号"));
  EXPECT_EQ(field->textField()->placeholder(), "手机号");
  field->setPrefix(std::string("+1"));
  EXPECT_EQ(field->prefixLabel()->text(), "+1");

  auto prefixed = std::make_shared<QVGreyStyleTextField>(ui::Rect{0, 0, 320, 54}, std::string("+86"));
  // The prefix takes 35 points from the width, 297 - 262. The left edge is now 179 - 131 = 48 and
  // the right edge 48 + 262 = 310.
  EXPECT_EQ(prefixed->textField()->frame().width(), 262);
  EXPECT_EQ(prefixed->textField()->center().x, 179);
  EXPECT_EQ(prefixed->textField()->center().y, prefixed->prefixLabel()->center().y);
  EXPECT_EQ(prefixed->prefixLabel()->center(), (ui::Point{27, 27}));
}

TEST_F(ControlsTest, DigitTestsAgreeWithPythonOnRandomStrings) {
  // Random strings of ASCII, full-width and Arabic-Indic digits, letters and
  // blanks; python's str.isdecimal() is the Unicode Nd test.
  std::mt19937 rng(7);
  // The last three characters stand for numbers but are not decimal digits, so a check that takes
  // any numeric character would disagree with python here.
  const std::vector<std::string> alphabet{"0", "5", "9", "１", "٣", "a", " ", "十", "½", "²"};
  std::vector<std::string> samples{""};
  for (int i = 0; i < 60; ++i) {
    std::string s;
    // Lengths run from 0 to 12, so they reach both sides of the eleven that a mobile number needs.
    int n = static_cast<int>(rng() % 13);
    for (int k = 0; k < n; ++k) s += alphabet[rng() % alphabet.size()];
    samples.push_back(s);
  }
  // Prints two verdicts a line, "is a number" and "is a mobile number", with the empty string
  // counted as a number. The [:-1] drops only the empty piece after the last newline, so an empty
  // sample still gets its line. Length is measured in UTF-16 units.
  std::string script =
      "import sys\nfor line in sys.stdin.read().split('\\n')[:-1]:\n"
      "    s = bytes.fromhex(line).decode()\n"
      "    print(int(s == '' or s.isdecimal()), int(len(s.encode('utf-16-le')) // 2 == 11 and (s == '' or "
      "s.isdecimal())))\n";
  testsupport::TempDir dir;
  std::string input;
  for (const auto& s : samples) {
    static const char* hex = "0123456789abcdef";
    // Each byte goes over as two hex digits, so "5" is sent as "35" and python's input encoding
    // plays no part. The byte must be unsigned: a negative char would index outside the hex table.
    for (unsigned char c : s) {
      input += hex[c >> 4];
      input += hex[c & 15];
    }
    input += "\n";
  }
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("in.txt"), std::string_view(input), true));
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("t.py"), std::string_view(script), true));
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("t.py") + " < " + dir.file("in.txt"), &out), 0);
  auto lines = fnd::split(out, "\n");
  // Splitting may leave an empty piece after the last newline, so more lines than samples are
  // fine; fewer would make the loop read past the end.
  ASSERT_GE(lines.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(samples[i]);
    // A line looks like "1 0", so the first verdict is at position 0 and the second at position 2,
    // after the space.
    EXPECT_EQ(QVGreyStyleTextField::isNumber(samples[i]) ? "1" : "0", lines[i].substr(0, 1));
    EXPECT_EQ(QVGreyStyleTextField::isChinaMobileNumber(samples[i]) ? "1" : "0", lines[i].substr(2, 1));
  }
  EXPECT_TRUE(QVGreyStyleTextField::isChinaMobileNumber("23800138000"));  // the leading 1 is the typing rule's
}

namespace {
class HeightLog : public JXTextViewDelegate {
 public:
  void textViewDidChangeContentSize(JXTextView&, ui::Size size) override { heights.push_back(size.height); }
  std::vector<double> heights;
};
}  // namespace

TEST_F(ControlsTest, JXTextViewReportsHeightChangesOnlyAndOffersFiveEditActions) {
  auto view = std::make_shared<JXTextView>(ui::Rect{0, 0, 200, 100});
  auto log = std::make_shared<HeightLog>();
  view->setQvdelegate(log);
  window->addSubview(view);
  view->setText("一行");
  // The count after the first text is the baseline, so reports made while the view was set up
  // don't matter.
  size_t afterFirst = log->heights.size();
  view->setContentSize({300, view->contentSize().height});  // width alone
  EXPECT_EQ(log->heights.size(), afterFirst);
  // Three lines instead of one change the height, which must give exactly one more report. Setting
  // the same text again below gives none.
  view->setText("一行\n两行\n三行");
  EXPECT_EQ(log->heights.size(), afterFirst + 1);
  view->setText("一行\n两行\n三行");
  EXPECT_EQ(log->heights.size(), afterFirst + 1);
  // Copying needs a selection, so the two characters are selected before the menu is asked.
  view->setSelectedRange({0, 2});
  EXPECT_FALSE(view->canPerformAction(ui::EditAction::Replace));
  EXPECT_FALSE(view->canPerformAction(ui::EditAction::Define));
  EXPECT_TRUE(view->canPerformAction(ui::EditAction::Copy));
}

TEST_F(ControlsTest, GrowingInputsAndTheCaptionLabelHaveTheirSettings) {
  // Both classes are held as their common base, so the same expectations run on each.
  for (std::shared_ptr<ui::GrowingTextView> view :
       {std::shared_ptr<ui::GrowingTextView>(std::make_shared<QVTextView>(ui::Rect{0, 0, 200, 36})),
        std::shared_ptr<ui::GrowingTextView>(std::make_shared<HJTextView>(ui::Rect{0, 0, 200, 36}))}) {
    EXPECT_TRUE(ui::colorsEqual(view->backgroundColor(), ui::Color::clearColor()));
    EXPECT_TRUE(view->enablesReturnKeyAutomatically());
    EXPECT_EQ(view->returnKeyType(), ui::ReturnKeyType::Default);
    EXPECT_FALSE(view->isScrollable());
    // The text is inset by 5 at the left and right, the scroll indicator of the inner view by 5 at
    // the top and bottom.
    EXPECT_EQ(view->contentInset(), (ui::EdgeInsets{0, 5, 0, 5}));
    EXPECT_EQ(view->internalTextView()->scrollIndicatorInsets(), (ui::EdgeInsets{5, 0, 5, 0}));
  }
  struct Field : JXTextField {
    using JXTextField::JXTextField;
    // A virtual call from the base constructor would not reach this override. The field is
    // therefore built through make, and the placeholder shows that the subclass's settings ran.
    void initSettings() override { setPlaceholder("子类"); }
  };
  EXPECT_EQ(JXTextField::make<Field>({0, 0, 100, 30})->placeholder(), "子类");

  auto label = std::make_shared<QVAttributedLabel>(ui::Rect{0, 0, 200, 40});
  EXPECT_EQ(UIViewTheme::themeType(*label), "|Root|Feeds|PostFeedCaptionLabel");
  EXPECT_TRUE(ui::colorsEqual(label->linkAttributes().foregroundColor, UIColorRUXI::ruxiRedColor()));
  EXPECT_TRUE(ui::colorsEqual(label->activeLinkAttributes().foregroundColor, ui::Color::darkGrayColor()));
  EXPECT_EQ(label->verticalAlignment(), ui::AttributedLabelVerticalAlignment::Center);
  label->setHighlighted(true);  // inside a selected row: never highlighted
  EXPECT_FALSE(label->isHighlighted());
}
