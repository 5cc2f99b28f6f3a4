// The title field: placeholder and counter, the 20-unit limit for typing and
// pasting (whole characters), Return, a longer title set from outside, the
// heights after a layout pass and after an edit; drawn.
#include <gtest/gtest.h>

#include <string>

#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

class TitleHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(TitleHostScreen, QVRXBaseViewController)
};

// Appends whole copies of s, so n counts characters when s holds one, whatever its size in bytes;
// n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class QVPublishTitleTextViewTest : public testsupport::ScreenTest {
 protected:
  // The field is given focus last, once it is in the screen and settled, so each test starts with
  // editing already under way. The 375 by 60 frame is what the position and width checks below are
  // worked out from.
  void SetUp() override {
    screen = host.open<TitleHostScreen>();
    title = std::make_shared<QVPublishTitleTextView>(ui::Rect{0, 100, 375, 60});
    screen->view()->addSubview(title);
    host.settle();
    title->textView()->becomeFirstResponder();
  }
  std::shared_ptr<TitleHostScreen> screen;
  std::shared_ptr<QVPublishTitleTextView> title;
};

TEST_F(QVPublishTitleTextViewTest, PlaceholderAndCounterDrawn) {
  EXPECT_EQ(title->textView()->placeHolderLabel()->text(), "取个标题吧");
  EXPECT_EQ(title->numberLabel()->text(), "0/20");
  auto picture = host.render();
  picture.write("title");
  // Accepts mid-grey only: the bounds on red drop white paper and near-black text, and the limits
  // on channel differences drop coloured pixels. The channels are held as int so that a difference
  // can go below zero.
  auto greyText = [](uint32_t p) {
    int r = testsupport::pixels::red(p), g = testsupport::pixels::green(p), b = testsupport::pixels::blue(p);
    return r < 235 && r > 120 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
  };
  auto label = title->textView()->placeHolderLabel();
  EXPECT_GT(picture.countWhere(label->convertRectToView(label->bounds(), nullptr), greyText), 20u);
  auto counter = title->numberLabel();
  EXPECT_GT(picture.countWhere(counter->convertRectToView(counter->bounds(), nullptr), greyText), 5u);
  EXPECT_DOUBLE_EQ(counter->frame().maxX(), 375);
}

TEST_F(QVPublishTitleTextViewTest, EditsAgainstTheLimit) {
  struct Case {
    const char* name;
    std::string before;
    std::string typed;
    std::string after;
    bool toast;
  };
  // The limit counts UTF-16 units: the emoji takes two, so 19 + 2 = 21 is over and nothing of it
  // goes in, while 15 + 10 leaves room for the first five digits. The Return case must stay last,
  // because it ends the editing that the others start with and the check after the loop looks at.
  const std::vector<Case> cases = {
      {"a 21st character is refused", repeat("字", 20), "多", repeat("字", 20), true},
      {"a paste of 10 into 15 inserts 5", repeat("字", 15), "0123456789", repeat("字", 15) + "01234", true},
      {"a paste of 25 into an empty title inserts nothing", "", repeat("a", 25), "", true},
      {"an emoji across the limit stays out whole", repeat("字", 19), "😀", repeat("字", 19), true},
      {"a paste that fits", "标题", "很短", "标题很短", false},
      {"Return adds nothing", "标题", "\n", "标题", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    title->setText(c.before);
    // Reset after the starting text is set and before the insertion, so that a toast from the
    // preceding case is not taken for this one's.
    TZAlertCenter::resetForTesting();
    title->textView()->insertText(c.typed);
    EXPECT_EQ(title->text(), c.after);
    if (c.toast)
      EXPECT_TRUE(testsupport::toastReads(host, "标题最多20字"));
    else
      EXPECT_TRUE(testsupport::noToastWithin(0.5));
    EXPECT_EQ(title->numberLabel()->text(), std::to_string(fnd::utf16Length(c.after)) + "/20");
  }
  EXPECT_FALSE(title->textView()->isFirstResponder()) << "Return ends editing";
}

// Setting the text neither cuts it to 20 nor recolours the counter: it reads 25/20 in dark grey.
// The colour changes with the edit, and one deletion leaves 24, still over the limit, hence red.
TEST_F(QVPublishTitleTextViewTest, ALongerTitleSetFromOutsideTurnsRedOnTheNextEdit) {
  title->setText(repeat("长", 25));
  EXPECT_EQ(title->numberLabel()->text(), "25/20");
  EXPECT_TRUE(title->numberLabel()->textColor()->isEqual(*UIColorRUXI::ruxiDarkGrayColor()));
  title->textView()->deleteBackward();
  EXPECT_EQ(title->numberLabel()->text(), "24/20");
  EXPECT_TRUE(title->numberLabel()->textColor()->isEqual(*UIColorRUXI::ruxiRedColor()));
}

TEST_F(QVPublishTitleTextViewTest, HeightsAfterLayoutAndAfterAnEdit) {
  // The field was already laid out in SetUp, so it is marked again to make layoutIfNeeded do a
  // fresh pass.
  title->setNeedsLayout();
  title->layoutIfNeeded();
  EXPECT_GE(title->textView()->frame().height(), 50);
  EXPECT_DOUBLE_EQ(title->textView()->frame().x(), 10);
  EXPECT_DOUBLE_EQ(title->textView()->frame().width(), 375 - 40 - 15);
  title->textView()->insertText("a");
  EXPECT_GE(title->tmpHeight(), 32);
  EXPECT_LT(title->tmpHeight(), 50);
  // The edit centres the text view in the 60-high field by its new height: a tmpHeight of 40 would
  // put it at y = 10.
  EXPECT_DOUBLE_EQ(title->textView()->frame().y(), (60 - title->tmpHeight()) / 2);
}

}  // namespace
