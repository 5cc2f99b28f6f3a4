// Tokens (sizing, truncation, setters that change nothing) and the token field
// (tokenizing by character and return, backspace selection, the delegate's
// say, the token limit, the collapsed summary, line wrapping and growth).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/TQToken.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldDelegate.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/Class/Controllers/UIKit2b/ControlsTestSupport.h"

using controlstest::ControlsTest;

TEST_F(ControlsTest, TokenSizesToItsTitleWithinItsMaximum) {
  auto font = ui::Font::systemFont(14);
  auto one = std::make_shared<TQToken>("a");
  double height = std::floor(font->lineHeight() + 8);
  EXPECT_EQ(one->frame().height(), height);
  EXPECT_EQ(one->frame().width(), height - 3);  // never narrower than that
  EXPECT_TRUE(ui::colorsEqual(one->tintColor(), TQToken::greyTintColor()));
  EXPECT_TRUE(ui::colorsEqual(one->highlightedTextColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_EQ(one->maxWidth(), 200);

  auto word = std::make_shared<TQToken>("rock");  // 4 x 7 + 14
  EXPECT_EQ(word->frame().width(), 42);
  word->setAccessoryType(1);  // + 7 + 14/2 + 2.5
  EXPECT_EQ(word->frame().width(), std::floor(42 + 16.5));

  auto longToken = std::make_shared<TQToken>(std::string(60, 'x'));
  EXPECT_LE(longToken->frame().width(), 200);
  EXPECT_TRUE(fnd::hasSuffix(longToken->displayedTitle(), "…"));

  int before = word->redrawCount();
  word->setFont(ui::Font::systemFont(14));
  word->setTintColor(nullptr);  // the grey tint again
  word->setAccessoryType(1);
  word->setMaxWidth(200);
  word->setTitle(std::nullopt);
  EXPECT_EQ(word->redrawCount(), before);
  EXPECT_EQ(word->title(), "rock");

  double r = 0, g = 0, b = 0, a = 0;
  word->setTintColor(ui::Color::gray(0.4, 0.5));
  ASSERT_TRUE(word->getTintColorRed(&r, &g, &b, &a));
  EXPECT_EQ(r, 0.4);
  EXPECT_EQ(b, 0.4);
  EXPECT_EQ(a, 0.5);
  word->setTintColor(TQToken::redTintColor());
  ASSERT_TRUE(word->getTintColorRed(&r, &g, &b, nullptr));
  EXPECT_EQ(g, 0.15);
  word->setTintColor(ui::Color::pattern(ui::Image::filled({2, 2}, 1, 1, 1, 1)));
  r = -1;
  EXPECT_FALSE(word->getTintColorRed(&r, nullptr, nullptr, nullptr));
  EXPECT_EQ(r, -1);
  // Drawn flat in the tint, the title in the highlighted colour while selected.
  word->setTintColor(TQToken::greenTintColor());
  word->setSelected(true);
  auto shot = controlstest::paint(*word);
  EXPECT_TRUE(themetest::near(shot->rgbaAt(3, 3), 85, 189, 60, 6));
}

// A title longer than the token's maximum is drawn on the token's one line,
// cut with "…": checked on the pixels, where a title once spilled line after
// line below the token.
TEST_F(ControlsTest, ALongTitleIsDrawnOnOneLineInsideTheToken) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 260, 200});
  holder->setBackgroundColor(ui::Color::whiteColor());
  auto token = std::make_shared<TQToken>(fnd::join(std::vector<std::string>(30, "rock"), " "));
  token->setFrame({10, 20, token->frame().width(), token->frame().height()});
  holder->addSubview(token);
  ASSERT_LE(token->frame().width(), 200);
  EXPECT_TRUE(fnd::hasSuffix(token->displayedTitle(), "…"));
  auto shot = controlstest::paint(*holder);
  const ui::Rect f = token->frame();
  int outside = 0;
  std::vector<int> inkRows;  // rows of the title's dark strokes
  for (int y = 0; y < shot->pixelHeight(); ++y) {
    bool ink = false;
    for (int x = 0; x < shot->pixelWidth(); ++x) {
      uint32_t p = shot->rgbaAt(x, y);
      bool inside = x >= f.minX() && x < f.maxX() && y >= f.minY() && y < f.maxY();
      if (!inside && !themetest::near(p, 255, 255, 255, 0)) ++outside;
      if (inside && themetest::red(p) < 100) ink = true;
    }
    if (ink) inkRows.push_back(y);
  }
  EXPECT_EQ(outside, 0);
  ASSERT_FALSE(inkRows.empty());
  // One line: the strokes' rows are contiguous and no taller than a line.
  EXPECT_EQ(inkRows.back() - inkRows.front() + 1, static_cast<int>(inkRows.size()));
  EXPECT_LE(inkRows.size(), static_cast<size_t>(std::ceil(ui::Font::systemFont(14)->lineHeight())));
}

namespace {
// A delegate that refuses duplicate titles and counts returns and changes.
class PickerDelegate : public TQTokenFieldDelegate {
 public:
  bool tokenFieldWillAddToken(TQTokenField& field, TQToken& token) override {
    for (const auto& t : field.tokenTitles())
      if (t == token.title()) return false;
    return true;
  }
  void tokenFieldDidAddToken(TQTokenField&, TQToken& token) override { added.push_back(token.title()); }
  void tokenFieldDidRemoveToken(TQTokenField&, TQToken& token) override { removed.push_back(token.title()); }
  bool textFieldShouldReturn(ui::TextField&) override {
    ++returns;
    return true;
  }
  void tokenFieldTextDidChange(TQTokenField&) override { ++changes; }
  std::vector<std::string> added, removed;
  int returns = 0;
  int changes = 0;
};

class TokenFieldTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    view = std::make_shared<TQTokenFieldView>(ui::Rect{0, 0, 320, 400});
    field = view->tokenField();
    picker = std::make_shared<PickerDelegate>();
    field->setDelegate(picker);
    window->addSubview(view);
    ui::TestDriver::settle();
    ASSERT_TRUE(view->becomeFirstResponder());
  }
  std::string empty() const { return NSStringRuXiOriginTools::emptyCharacter(); }
  std::string hidden() const { return NSStringRuXiOriginTools::hiddenCharacter(); }
  std::shared_ptr<TQTokenFieldView> view;
  std::shared_ptr<TQTokenField> field;
  std::shared_ptr<PickerDelegate> picker;
};
}  // namespace

TEST_F(TokenFieldTest, CommaAndReturnMakeTrimmedTokensWithoutMarkers) {
  EXPECT_EQ(field->text(), empty());
  EXPECT_EQ(field->frame(), (ui::Rect{0, 0, 320, field->frame().height()}));
  driver->typeText("rock,");
  ASSERT_EQ(field->tokenTitles(), std::vector<std::string>{"rock"});
  EXPECT_EQ(field->text(), empty());  // the comma is never shown
  EXPECT_EQ(picker->added, std::vector<std::string>{"rock"});
  EXPECT_GT(picker->changes, 0);

  driver->typeText("  jazz ");
  driver->pressReturn();
  EXPECT_EQ(field->tokenTitles(), (std::vector<std::string>{"rock", "jazz"}));
  EXPECT_EQ(picker->returns, 1);
  driver->pressReturn();  // an empty field: no token, the delegate still asked
  EXPECT_EQ(field->tokens().size(), 2u);
  EXPECT_EQ(picker->returns, 2);

  field->setTokenizingCharacters({U',', U';', U'.', U'#'});
  driver->typeText("a;b");
  driver->pressReturn();
  EXPECT_EQ(field->tokenTitles(), (std::vector<std::string>{"rock", "jazz", "a", "b"}));
  for (const auto& t : field->tokenTitles()) {
    EXPECT_EQ(t.find(empty()), std::string::npos);
    EXPECT_EQ(t.find(hidden()), std::string::npos);
  }
  // A duplicate is refused by the delegate: nothing added, the text stays.
  driver->typeText("jazz,");
  EXPECT_EQ(field->tokens().size(), 4u);
  EXPECT_EQ(field->text(), empty() + "jazz");
}

// A paste that holds a comma goes in and is tokenized with what was typed
// before it; nothing of it is dropped. A paste without one stays typed text, and
// a typed comma alone still only tokenizes. Pasted bytes that are not UTF-8 turn
// into U+FFFD as they do in any field.
TEST_F(TokenFieldTest, APasteWithACommaIsInsertedThenTokenized) {
  driver->typeText("ro");
  driver->pasteText("ck, jazz ,blues");
  EXPECT_EQ(field->tokenTitles(), (std::vector<std::string>{"rock", "jazz", "blues"}));
  EXPECT_EQ(field->text(), empty());
  driver->pasteText("soul");
  EXPECT_EQ(field->text(), empty() + "soul");
  driver->pasteText(",");
  EXPECT_EQ(field->tokenTitles(), (std::vector<std::string>{"rock", "jazz", "blues", "soul"}));
  EXPECT_EQ(field->text(), empty());
  // A title the delegate refuses stays in the field as text, comma and all.
  driver->pasteText("rock,");
  EXPECT_EQ(field->tokens().size(), 4u);
  EXPECT_EQ(field->text(), empty() + "rock,");
  field->setText("");
  driver->pasteText("f\xffnk,\xe4\xb8");
  EXPECT_EQ(field->tokenTitles().at(4), "f\uFFFDnk");
  EXPECT_EQ(field->tokenTitles().at(5), "\uFFFD\uFFFD");
}

TEST_F(TokenFieldTest, ReturnTakesAtMostTwentyCharacters) {
  driver->typeText("频道频道频道频道频道频道频道频道频道频道");  // 20
  driver->pressReturn();
  EXPECT_EQ(field->tokens().size(), 1u);
  driver->typeText("abcdefghijklmnopqrstu");  // 21
  driver->pressReturn();
  EXPECT_EQ(field->tokens().size(), 1u);
  EXPECT_EQ(picker->returns, 1);  // refused before the delegate is asked
  EXPECT_EQ(field->text(), empty() + "abcdefghijklmnopqrstu");
  driver->typeText(",");  // the limit belongs to the return key only
  EXPECT_EQ(field->tokens().size(), 2u);
}

TEST_F(TokenFieldTest, BackspaceSelectsThenRemovesTheLastToken) {
  field->addTokensWithTitleArray({"a", "b"});
  auto second = field->tokens()[1];
  driver->pressBackspace();
  EXPECT_EQ(field->selectedToken(), second);
  EXPECT_TRUE(second->isSelected());
  EXPECT_EQ(field->text(), hidden());
  EXPECT_EQ(field->textRectForBounds(field->bounds()), (ui::Rect{0, -20, 0, 0}));  // the caret is gone
  driver->pressBackspace();
  EXPECT_EQ(field->tokenTitles(), std::vector<std::string>{"a"});
  EXPECT_EQ(picker->removed, std::vector<std::string>{"b"});
  EXPECT_EQ(field->text(), empty());
  driver->pressBackspace();
  EXPECT_EQ(field->selectedToken(), field->tokens()[0]);
  // Tapping the field elsewhere deselects.
  driver->tap({300, 20});
  EXPECT_FALSE(field->selectedToken());
  EXPECT_EQ(field->text(), empty());
  // Tapping a token selects it.
  driver->tapView(*field->tokens()[0]);
  EXPECT_EQ(field->selectedToken(), field->tokens()[0]);
  field->removeAllTokens();
  EXPECT_TRUE(field->tokens().empty());
  EXPECT_EQ(field->text(), empty());
}

TEST_F(TokenFieldTest, AtTheTokenLimitTheTextIsNotReset) {
  field->setTokenLimit(3);
  field->addTokensWithTitleArray({"a", "b"});
  EXPECT_EQ(field->text(), empty());
  driver->typeText("c,");
  EXPECT_EQ(field->tokens().size(), 3u);
  EXPECT_EQ(field->text(), empty() + "c");  // left as it was
  field->selectToken(field->tokens()[0]);
  field->deselectSelectedToken();
  EXPECT_EQ(field->text(), hidden());
}

TEST_F(TokenFieldTest, EndingEditingCollapsesTheTokens) {
  field->addTokensWithTitleArray({"a", "b"});
  view->resignFirstResponder();
  EXPECT_EQ(field->text(), "a, b");
  EXPECT_TRUE(field->tokens()[0]->superviewPtr() == nullptr);
  // Editing again puts the token views back.
  ASSERT_TRUE(view->becomeFirstResponder());
  EXPECT_EQ(field->tokens()[0]->superviewPtr(), field.get());
  EXPECT_EQ(field->text(), empty());
  field->removeAllTokens();
  field->addTokenWithTitle(std::string(40, 'l'));
  view->resignFirstResponder();
  EXPECT_EQ(field->text(), std::string(40, 'l'));  // a single token: its title
  ASSERT_TRUE(view->becomeFirstResponder());
  field->removeAllTokens();
  for (int i = 0; i < 5; ++i) field->addTokenWithTitle("channel number " + std::to_string(i));
  view->resignFirstResponder();
  EXPECT_EQ(field->text(), "5 recipients");
}

TEST_F(TokenFieldTest, TokensWrapAndTheFieldGrowsWithItsLines) {
  double row = field->rowHeight();
  // One line: the row height below the caret's top.
  EXPECT_EQ(field->frame().height(), std::ceil(row + field->topInset() - 1));
  controlstest::EventCounter events(*field, TQTokenField::kFrameWillChange | TQTokenField::kFrameDidChange);
  ui::AnimationLog::clear();
  // Tokens 14 + 7 per letter wide after the prompt: the third no longer fits.
  field->addTokensWithTitleArray({std::string(16, 'x'), std::string(16, 'y'), std::string(16, 'z')});
  EXPECT_EQ(field->numberOfLines(), 2);
  EXPECT_EQ(field->tokens()[2]->frame().x(), 8);
  EXPECT_EQ(field->tokens()[2]->frame().y(), field->tokens()[0]->frame().y() + row);
  EXPECT_EQ(field->frame().height(), std::ceil(row + field->tokenCaret().y));
  EXPECT_EQ(events[TQTokenField::kFrameWillChange], 1);
  bool animated03 = false;
  for (const auto& r : ui::AnimationLog::records()) animated03 |= r.duration == TQTokenField::kAnimationDuration;
  EXPECT_TRUE(animated03);
  fnd::RunLoop::main().runFor(0.3);
  EXPECT_EQ(events[TQTokenField::kFrameDidChange], 1);
  // The content view below moved with the field.
  EXPECT_EQ(view->contentView()->frame().y(), field->frame().maxY() + 1);
  EXPECT_EQ(view->contentSize().height, view->contentView()->frame().maxY() + 1);
  // Fewer than 50 points after the last token: the text starts a new line.
  double caretX = field->tokenCaret().x;
  EXPECT_GE(320 - caretX - field->rightViewWidth() - 8, 50);
}

TEST_F(TokenFieldTest, PlaceholderShowsOnlyWhenEmptyAndTokenless) {
  field->setPlaceholder(std::string("输入频道名称"));
  ASSERT_TRUE(field->placeHolderLabel());
  EXPECT_FALSE(field->placeHolderLabel()->isHidden());
  driver->typeText("a");
  EXPECT_TRUE(field->placeHolderLabel()->isHidden());
  driver->pressBackspace();
  EXPECT_FALSE(field->placeHolderLabel()->isHidden());
  field->addTokenWithTitle("x");
  EXPECT_TRUE(field->placeHolderLabel()->isHidden());
  field->setPlaceholder(std::nullopt);
  EXPECT_FALSE(field->placeHolderLabel());
  EXPECT_EQ(view->displayStringForRepresentedObject(fnd::Value("频道")), "频道");
  EXPECT_EQ(view->tokenTitles(), std::vector<std::string>{"x"});
  EXPECT_FALSE(field->canPerformAction(ui::EditAction::Copy));
}
