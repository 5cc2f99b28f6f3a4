// The compose bar in a window: a space refused while the field has no
// content (a pasted pair of spaces accepted), the return key sending instead
// of breaking the line, the switch button's states and icons, editing turning
// back to the keyboard without telling the host, and the growth to three lines
// with the bottom edge kept; drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/JXComposeToolBar.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/support/client/ScreenTest.h"

namespace composebartest {

// Puts the compose bar on a screen that is also its delegate and checks layout, typing, switching
// and growth. Touches and keys enter through the host's driver, pass the bar's text view or switch
// button, and come out as delegate calls, which the screen counts in returns and lists in types.
// SetUp makes a new screen and bar for each test, and the tests that type call tapText first so
// that the field is being edited.
class BarHostScreen : public QVRXBaseViewController, public JXComposeToolBarDelegate {
 public:
  RUXI_CLASS(BarHostScreen, QVRXBaseViewController)
  void jxComposeToolBarDelegateReturnOperation() override { ++returns; }
  void jxComposeToolBarDelegateChangeComposeInputType(unsigned long type) override { types.push_back(type); }
  int returns = 0;
  std::vector<unsigned long> types;
};

class JXComposeToolBarTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    screen = host.open<BarHostScreen>();
    bar = std::make_shared<JXComposeToolBar>(ui::Rect{0, 400, 375, 44});
    bar->setDelegate(screen);
    screen->view()->addSubview(bar);
    host.settle();
  }
  void tapText() { host.driver().tapView(*bar->textView()); }
  std::string text() const { return bar->textView()->text(); }
  std::shared_ptr<BarHostScreen> screen;
  std::shared_ptr<JXComposeToolBar> bar;
};

TEST_F(JXComposeToolBarTest, LayoutAndLooks) {
  // A new bar is in neither mode: 0 is different from both text (1) and emoji (2).
  EXPECT_EQ(bar->inputType(), 0u);
  // 375 - 44 - 20 = 311 wide, and 34 high because 5 points stay free above and below in the
  // 44-point bar.
  EXPECT_EQ(bar->textBg()->frame(), (ui::Rect{16, 5, 375 - 44 - 20, 34}));
  // The button starts at 375 - 44 = 331 and is centred in height: (44 - 28) / 2 = 8.
  EXPECT_EQ(bar->switchKeyboardButton()->frame(), (ui::Rect{331, 8, 28, 28}));
  EXPECT_EQ(bar->textViewLayerView()->frame(), (ui::Rect{0, 0, 16 + 311 + 5, 44}));
  // The icon shows what a tap would bring, not the present mode: the emoji icon outside emoji
  // mode, the keyboard icon within it.
  EXPECT_EQ(UIViewTheme::themeType(*bar->switchKeyboardButton()), JXComposeToolBar::kEmojiIconType);
  auto picture = host.render();
  picture.write("bar");
  // The keyboard grey around a white text box, and the dark emoji icon.
  EXPECT_TRUE(picture.isNear({5, 420}, 0xFAFAFA, 3));
  EXPECT_TRUE(picture.isNear({150, 422}, 0xFFFFFF, 3));
  // Window coordinates: the bar's top at 400 plus the button's 8.
  EXPECT_GT(picture.countWhere({331, 408, 28, 28}, [](uint32_t p) { return testsupport::pixels::red(p) < 180; }), 30u);
}

TEST_F(JXComposeToolBarTest, SpacesAreRefusedUntilTheFieldHasContent) {
  tapText();
  ASSERT_TRUE(bar->textView()->isEditingText());
  host.driver().typeText(" ");
  EXPECT_EQ(text(), "");
  host.driver().pasteText("\n ");
  EXPECT_EQ(screen->returns, 0) << "a paste with a line break among other characters is no return key";
  // Clears whatever the paste left, so that the next paste meets an empty field.
  bar->textView()->setText("");
  host.driver().pasteText("  ");
  EXPECT_EQ(text(), "  ") << "only a replacement of exactly one space is refused";
  // Two spaces do not count as content, so a third one typed alone is still refused.
  host.driver().typeText(" ");
  EXPECT_EQ(text(), "  ");
  // Here the space comes with visible characters and goes in.
  host.driver().typeText("a b");
  EXPECT_EQ(text(), "  a b");
}

TEST_F(JXComposeToolBarTest, ReturnKeySendsInsteadOfBreakingTheLine) {
  tapText();
  host.driver().typeText("你好");
  host.driver().pressReturn();
  // The second press sends as well: the bar neither clears its text nor blocks after the first, so
  // emptying the field is left to the host.
  host.driver().pressReturn();
  EXPECT_EQ(screen->returns, 2);
  EXPECT_EQ(text(), "你好");
}

TEST_F(JXComposeToolBarTest, SwitchButtonStatesAndIcons) {
  host.driver().tapView(*bar->switchKeyboardButton());
  EXPECT_EQ(bar->inputType(), JXComposeToolBar::kInputTypeEmoji);
  EXPECT_EQ(UIViewTheme::themeType(*bar->switchKeyboardButton()), JXComposeToolBar::kKeyboardIconType);
  host.driver().tapView(*bar->switchKeyboardButton());
  EXPECT_EQ(bar->inputType(), JXComposeToolBar::kInputTypeText);
  EXPECT_EQ(UIViewTheme::themeType(*bar->switchKeyboardButton()), JXComposeToolBar::kEmojiIconType);
  // The host is told the new mode at each tap on the button: 2 for emoji, then 1 for text.
  EXPECT_EQ(screen->types, (std::vector<unsigned long>{2, 1}));

  // Back on the emoji keyboard, a tap into the text turns to typing without telling the host.
  host.driver().tapView(*bar->switchKeyboardButton());
  tapText();
  EXPECT_EQ(bar->inputType(), JXComposeToolBar::kInputTypeText);
  EXPECT_EQ(UIViewTheme::themeType(*bar->switchKeyboardButton()), JXComposeToolBar::kEmojiIconType);
  // The last 2 comes from the button; the tap into the text added no entry although the mode
  // changed.
  EXPECT_EQ(screen->types, (std::vector<unsigned long>{2, 1, 2}));
  bar->resignFirstResponder();
  EXPECT_FALSE(bar->textView()->isEditingText());
}

TEST_F(JXComposeToolBarTest, GrowsUpToThreeLinesWithItsBottomKept) {
  tapText();
  // Taken before any growth: 400 + 44 = 444. The bar has to grow upwards from here.
  const double bottom = bar->frame().maxY();
  // Each paste is added at the caret and is long enough to wrap. The heights are compared with
  // each other, since a line's height depends on the font.
  host.driver().pasteText("第一行的字很多很多很多很多很多很多很多很多很多很多很多很多很多很多");
  host.settle();
  const double two = bar->frame().height();
  EXPECT_GT(two, 44);
  host.driver().pasteText("第二行的字很多很多很多很多很多很多很多很多很多很多很多很多很多很多");
  host.settle();
  const double three = bar->frame().height();
  EXPECT_GT(three, two);
  host.driver().pasteText("第三行的字很多很多很多很多很多很多很多很多很多很多很多很多很多很多");
  host.settle();
  EXPECT_EQ(bar->frame().height(), three) << "no fourth line";
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);
  EXPECT_DOUBLE_EQ(bar->toolbarHeightWhenTypeText(), three);
  EXPECT_DOUBLE_EQ(bar->textBg()->frame().y(), 5);
  // The box keeps its 5-point margins at the top and bottom, hence 10 less than the bar.
  EXPECT_DOUBLE_EQ(bar->textBg()->frame().height(), three - 10);
  EXPECT_DOUBLE_EQ(bar->textViewLayerView()->frame().height(), three);
  host.render().write("three-lines");

  // Selections count UTF-16 units, so the whole text is selected by that length and one backspace
  // empties the field. The range is set on the wrapped inner text view.
  bar->textView()->internalTextView()->setSelectedRange({0, fnd::utf16Length(text())});
  host.driver().pressBackspace();
  host.settle();
  EXPECT_EQ(text(), "");
  // Back to one line, with the bottom still in place, so the top returns to 400.
  EXPECT_DOUBLE_EQ(bar->frame().height(), 44);
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);
}

}  // namespace composebartest
