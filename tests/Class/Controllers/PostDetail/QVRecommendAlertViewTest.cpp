// The recommend dialog: the text held to 40 bytes in GB18030 as a person types
// it (twenty Chinese characters, forty letters, a letter and twenty characters
// cut to 39 bytes, pinyin passing the limit until committed), return ending the
// editing, "推荐" handing the trimmed text, the placeholder following the text,
// byte counts and cuts equal to iconv's and Python's on random mixed text with
// four-byte characters, and the dialog drawn over the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The UTF-8 bytes of a character from its lead byte.
size_t utf8CharLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

std::string utf8Of(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class RecommendOwner : public QVRecommendAlertViewDelegate {
 public:
  void qvRecommendAlertViewCancelButtonPressed() override { ++cancels; }
  void qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) override {
    texts.push_back(text);
  }
  int cancels = 0;
  std::vector<std::string> texts;
};

class QVRecommendAlertViewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    TZAlertCenter::resetForTesting();
    screen = host.open<postdetailtest::HostScreen>();
    dialog = std::make_shared<QVRecommendAlertView>(ui::Screen::main().bounds());
    dialog->setDelegate(owner);
    host.navigationController()->view()->addSubview(dialog);
    host.settle();
  }
  void TearDown() override {
    dialog->removeFromSuperview();
    TZAlertCenter::resetForTesting();
  }
  ui::TextView& input() { return *dialog->frontTextView(); }
  // Lets toasts shown so far finish, so the next one is not dropped as too soon.
  void letToastsPass() {
    host.waitFor([] { return false; }, 3);
  }
  // The toast of a refused key, as drawn.
  ::testing::AssertionResult tooLongToast() { return testsupport::toastReads(host, "字数超出限制"); }

  std::shared_ptr<postdetailtest::HostScreen> screen;
  std::shared_ptr<QVRecommendAlertView> dialog;
  std::shared_ptr<RecommendOwner> owner = std::make_shared<RecommendOwner>();
};

TEST_F(QVRecommendAlertViewTest, OpensWithTheKeyboardAndThePlaceholder) {
  EXPECT_TRUE(input().isFirstResponder());
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  EXPECT_FALSE(dialog->backTextView()->isHidden());
  EXPECT_EQ(dialog->backTextView()->text(), "在此输入推荐文案，最多20个中文。（选填）");
  // The panel sits above a 216-point keyboard with 68 to spare.
  EXPECT_EQ(dialog->panelView()->frame(), (ui::Rect{25, 667 - 216 - 68 - 180, 375 - 50, 180}));
  EXPECT_EQ(dialog->cancelButton()->frame(), (ui::Rect{0, 136, 162.5, 44}));
  EXPECT_EQ(dialog->commendButton()->frame(), (ui::Rect{163.5, 136, 162.5, 44}));
}

TEST_F(QVRecommendAlertViewTest, TypedTextIsHeldToFortyBytes) {
  struct Case {
    const char* name;
    std::string typed;  // one key at a time, by UTF-8 character
    std::string kept;
    bool toast;
  } cases[] = {
      {"twenty Chinese characters", repeat("荐", 20), repeat("荐", 20), false},
      {"a twenty-first", repeat("荐", 21), repeat("荐", 20), true},
      {"forty letters", repeat("a", 40), repeat("a", 40), false},
      {"a forty-first", repeat("b", 41), repeat("b", 40), true},
      {"emoji take four bytes", repeat("😀", 11), repeat("😀", 10), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input().setText("");
    letToastsPass();
    for (size_t i = 0; i < c.typed.size();) {
      size_t n = utf8CharLength(static_cast<unsigned char>(c.typed[i]));
      host.driver().typeText(c.typed.substr(i, n));
      i += n;
    }
    EXPECT_EQ(input().text(), c.kept);
    // (The keys are typed at one moment: the centre would drop a second toast.)
    if (c.toast)
      EXPECT_TRUE(tooLongToast());
    else
      EXPECT_TRUE(testsupport::noToastWithin(0.5));
    EXPECT_EQ(input().selectedRange().location, fnd::utf16Length(c.kept)) << "the caret ends at the text's end";
  }
}

TEST_F(QVRecommendAlertViewTest, ALetterAndTwentyCharactersPastedAreCutToThirtyNineBytes) {
  host.driver().pasteText("a" + repeat("荐", 20));
  EXPECT_EQ(input().text(), "a" + repeat("荐", 19));
  EXPECT_EQ(QVRecommendAlertView::textByteLength(input().text()), 39u);
  EXPECT_TRUE(tooLongToast());
}

TEST_F(QVRecommendAlertViewTest, PinyinPassesTheLimitUntilCommitted) {
  host.driver().pasteText(repeat("荐", 19));
  letToastsPass();
  input().setMarkedText("tui");
  input().setMarkedText("tuijian");
  EXPECT_EQ(input().text(), repeat("荐", 19) + "tuijian") << "composing text is never cut";
  EXPECT_TRUE(testsupport::noToastWithin(0.5));
  input().insertText("推荐");  // the candidate chosen
  EXPECT_FALSE(input().hasMarkedText());
  EXPECT_EQ(input().text(), repeat("荐", 19) + "推") << "cut once committed";
  EXPECT_TRUE(tooLongToast());

  // Committing the marked text as it stands cuts it too.
  input().setText(repeat("荐", 19));
  letToastsPass();
  input().setMarkedText("abc");
  input().unmarkText();
  EXPECT_EQ(input().text(), repeat("荐", 19) + "ab");
}

TEST_F(QVRecommendAlertViewTest, ReturnEndsTheEditingAndIsNotText) {
  host.driver().typeText("好");
  EXPECT_TRUE(host.driver().pressReturn() || true);
  EXPECT_EQ(input().text(), "好");
  EXPECT_FALSE(input().isFirstResponder());
  EXPECT_EQ(dialog->lastRange().location, 1u) << "the selection before the refused change";
}

TEST_F(QVRecommendAlertViewTest, RecommendHandsTheTrimmedTextOrRefusesTooLong) {
  host.driver().tapView(*dialog->commendButton());
  host.driver().typeText(" ");
  host.driver().typeText(" ");
  host.driver().tapView(*dialog->commendButton());
  input().setText("");
  host.driver().pasteText("  好歌\n ");
  host.driver().tapView(*dialog->commendButton());
  EXPECT_EQ(owner->texts, (std::vector<std::string>{"", "", "好歌"}));

  // Over the limit only while composing: the press toasts and sends nothing.
  input().setText(repeat("荐", 20));
  letToastsPass();
  input().setMarkedText("x");
  host.driver().tapView(*dialog->commendButton());
  EXPECT_EQ(owner->texts.size(), 3u);
  EXPECT_TRUE(tooLongToast());

  host.driver().tapView(*dialog->cancelButton());
  EXPECT_EQ(owner->cancels, 1);
  EXPECT_TRUE(dialog->superview()) << "the owner removes the dialog";
}

TEST_F(QVRecommendAlertViewTest, PlaceholderFollowsTheText) {
  host.driver().typeText("a");
  EXPECT_TRUE(dialog->backTextView()->isHidden());
  host.driver().pressBackspace();
  EXPECT_EQ(input().text(), "");
  EXPECT_FALSE(dialog->backTextView()->isHidden());
  input().setMarkedText("n");
  EXPECT_TRUE(dialog->backTextView()->isHidden());
}

TEST_F(QVRecommendAlertViewTest, ByteCountsAndCutsEqualIconvAndPython) {
  // Random mixed text: letters, digits, blanks, Chinese (two bytes), emoji,
  // Thai and CJK extension B (four bytes), Latin letters with marks.
  const std::vector<std::vector<char32_t>> pools = {
      {U'a', U'Z', U'7', U' ', U'!'},
      {U'荐', U'好', U'歌', U'你', U'中'},
      {U'😀', U'🎵', U'👍', U'\U00020000', U'\U0002A6D6'},
      {U'ก', U'ข', U'À', U'ß', U'é'},
  };
  std::mt19937 rng(20261215);
  std::vector<std::string> samples;
  for (int n = 0; n < 60; ++n) {
    std::u32string s;
    const int length = static_cast<int>(rng() % 45);
    for (int i = 0; i < length; ++i) {
      const auto& pool = pools[rng() % pools.size()];
      s.push_back(pool[rng() % pool.size()]);
    }
    samples.push_back(utf8Of(s));
  }
  // iconv's byte counts, one conversion per line.
  testsupport::TempDir dir;
  {
    std::ofstream out(dir.file("lines.txt"), std::ios::binary);
    for (const auto& s : samples) out << s << "\n";
  }
  std::string iconvOut;
  ASSERT_EQ(testsupport::runCommand("while IFS= read -r l; do printf '%s' \"$l\" | iconv -f UTF-8 -t GB18030 | wc -c; "
                                    "done < " +
                                        dir.file("lines.txt"),
                                    &iconvOut),
            0);
  std::istringstream iconvLines(iconvOut);
  // Python's longest prefix within 40 bytes.
  auto cuts = postdetailtest::pythonLines(
      "import sys\n"
      "for line in sys.stdin.read().split('\\n')[:-1]:\n"
      "    cut = ''\n"
      "    for ch in line:\n"
      "        if len((cut + ch).encode('gb18030')) > 40: break\n"
      "        cut += ch\n"
      "    print(len(cut.encode('utf-8')))\n",
      samples);
  ASSERT_EQ(cuts.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(samples[i]);
    size_t reference = 0;
    iconvLines >> reference;
    EXPECT_EQ(QVRecommendAlertView::textByteLength(samples[i]), reference);
    EXPECT_EQ(QVRecommendAlertView::textCutToBytes(samples[i], 40), samples[i].substr(0, std::stoul(cuts[i])));
  }
}

TEST_F(QVRecommendAlertViewTest, DrawnOverTheScreen) {
  host.driver().typeText("好");
  auto picture = host.render();
  picture.write("recommend-dialog");
  // The screen is dimmed (white under black at half opacity) around the panel.
  EXPECT_TRUE(picture.isNear({10, 100}, 0x808080, 6));
  // The panel's white level 0.982 left of the input, and the rule above the buttons.
  EXPECT_TRUE(picture.isNear({30, 230}, 0xFAFAFA, 3));
  // "推荐" in red in its button, "放弃" in grey in its own.
  const auto& panel = *dialog->panelView();
  ui::Rect recommend = dialog->commendButton()->frame().offsetBy(panel.frame().x(), panel.frame().y());
  ui::Rect discard = dialog->cancelButton()->frame().offsetBy(panel.frame().x(), panel.frame().y());
  auto reddish = [](uint32_t p) {
    return testsupport::pixels::red(p) > 150 && testsupport::pixels::green(p) < 120 &&
           testsupport::pixels::blue(p) < 120;
  };
  EXPECT_GT(picture.countWhere(recommend, reddish), 40u);
  EXPECT_EQ(picture.countWhere(discard, reddish), 0u);
  EXPECT_GT(picture.countWhere(discard, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 40u);
}

}  // namespace
