// The gift panel: the count as typed (four digits at most, "0" turned into
// "1", an empty count that cannot be sent) and as picked, the totals handed to
// the delegate, a free gift, the background taps, a dismissal's blocks run
// once, the card kept above the keyboard, the drop-in and flight numbers
// against python in single precision, and the panel as drawn.
#include <gtest/gtest.h>

#include <sstream>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftView.h"
#include "Class/Controllers/Gifts/QVPresentGiftViewDelegate.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PickerSheet.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenHost.h"

namespace {

// Records what the panel hands its delegate and does nothing else, so a press leaves the panel on
// screen and one test can press send, charge and close in turn. The gift item argument is ignored;
// the count and total are kept as a pair for each send, in the order the sends came.
struct PanelPresses : QVPresentGiftViewDelegate {
  std::vector<std::pair<uint64_t, uint64_t>> presents;  // count, total
  int charges = 0;
  int closes = 0;
  void presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(const std::shared_ptr<QVGiftItem>&,
                                                                          uint64_t count, uint64_t total) override {
    presents.emplace_back(count, total);
  }
  void presentGiftViewChargeButtonPressed() override { ++charges; }
  void presentGiftViewCloseButtonPressed() override { ++closes; }
};

// The price is in hundredths of the currency shown: 500 appears on the tile as "共 5 Ru币". The id
// and the detail text are read back by the first test, so changing them here means changing its
// expectations.
std::shared_ptr<QVGiftItem> giftOfPrice(uint64_t price) {
  auto gift = std::make_shared<QVGiftItem>();
  gift->setGiftId(std::string("3"));
  gift->setName(std::string("蛋糕"));
  gift->setDetail(std::string("甜甜的生日蛋糕"));
  gift->setPrice(price);
  return gift;
}

// Python's single-precision numbers, one per line.
std::vector<std::string> pythonLines(const std::string& program) {
  // The program goes to the shell inside single quotes, so it must contain none itself; the
  // callers write their Python strings with double quotes. A failed run is reported with EXPECT
  // because gtest's ASSERT macros need a void function. The caller's ASSERT on the number of lines
  // then stops the test before any line is indexed.
  std::string out;
  EXPECT_EQ(testsupport::runCommand("python3 -c '" + program + "'", &out), 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class PresentGiftViewTest : public ::testing::Test {
 protected:
  // The tests tap and sample at fixed points that hold for a 320 by 568 screen. The expected
  // frames follow from it too: a card 275 wide, centred, starts at (320 - 275) / 2 = 22.5.
  PresentGiftViewTest() : host(testsupport::ScreenHost::Options{{320, 568}, 2}) {}
  void SetUp() override {
    // The account item is a shared instance, so the balance is set afresh before each test. 1234
    // is what the panel shows as 12.34.
    WSQVAccountItem::getInstance()->setBalance(1234);
    panel = QVPresentGiftView::initWithFrame(host.window().bounds());
    panel->setDelegate(presses);
  }
  // The price is given twice, to the gift and to a tile, and both must agree. The panel is then
  // added to the window before it is asked to show itself. A test may call this again after a
  // dismissal to put the same panel back on screen.
  void show(uint64_t price) {
    panel->setGiftItem(giftOfPrice(price));
    QVGiftItemLargeView tile;
    tile.setGiftName(std::string("蛋糕"));
    tile.setGiftPrice(static_cast<int64_t>(price));
    panel->copyValuesFromGiftItemView(tile);
    host.window().addSubview(panel);
    panel->showWithGiftItemAnimated(true);
    host.settle();
  }
  // With no target view the point comes out in the window's coordinates, which is what the
  // driver's tap takes.
  ui::Point centerOf(const ui::View& v) {
    return v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr);
  }
  // Settling lets the tap be handled before the test looks at the result. It does not wait for a
  // running animation to finish; the tests that need the end of one use waitFor.
  void tap(const ui::View& v) {
    host.driver().tap(centerOf(v));
    host.settle();
  }
  // The count label where the field does not cover it.
  void tapCountLabel() {
    const auto& label = *panel->buyCountLabel();
    host.driver().tap(label.convertPointToView({20, label.bounds().midY()}, nullptr));
    host.settle();
  }
  // The tile's count label carries more than a number: the total, the request for a count when the
  // field is empty, or the word for a free gift.
  std::string tileText() const { return panel->giftItemView()->giftCountLabel()->text(); }

  // Members are built in this order and destroyed in reverse. The temporary home and the virtual
  // time therefore exist before the screen host and outlast it, and the panel pointer is released
  // before the delegate it was given.
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::ScreenHost host;
  std::shared_ptr<PanelPresses> presses = std::make_shared<PanelPresses>();
  std::shared_ptr<QVPresentGiftView> panel;
};

}  // namespace

TEST_F(PresentGiftViewTest, ShowsTheGiftTheBalanceAndACountOfOne) {
  show(500);
  EXPECT_EQ(panel->myBalanceLabel()->text(), "我的Ru币: 12.34");
  EXPECT_EQ(panel->giftDescriptionLabel()->text(), "甜甜的生日蛋糕");
  EXPECT_EQ(panel->buyCountTextField()->text(), "1");
  EXPECT_EQ(panel->giftCount(), 1u);
  EXPECT_EQ(panel->giftId(), "3");
  EXPECT_EQ(tileText(), "共 5 Ru币");
  // The field starts disabled and is enabled by a tap on the keyboard picture. Until then the
  // count comes from the picker.
  EXPECT_FALSE(panel->buyCountTextField()->isEnabled());
  // 4-inch layout: the card 70 points down, centred, 412 high.
  EXPECT_EQ(panel->containerView()->frame(), (ui::Rect{22.5, 70, 275, 412}));
  // Measured inside the card, which holds the tile while the panel is open, so the tile's top is
  // at 70 + 42 = 112 on the screen.
  EXPECT_EQ(panel->giftItemView()->frame().minY(), 42);

  auto picture = host.render();
  picture.write("panel");
  // The dimmed screen around the card, the white card, the red send button.
  EXPECT_LT(testsupport::pixels::red(picture.rgbaAt({5, 5})), 70) << std::hex << picture.rgbaAt({5, 5});
  EXPECT_TRUE(picture.isNear({40, 80}, 0xFFFFFF, 4)) << std::hex << picture.rgbaAt({40, 80});
  // Pixels are looked up in window coordinates, so the button's bounds are converted first.
  // Counting red pixels over a threshold, in place of testing one point, leaves room for the white
  // card, rounded edges or a title within the rectangle.
  const auto send = panel->presentButton()->convertRectToView(panel->presentButton()->bounds(), nullptr);
  EXPECT_GT(
      picture.countWhere(
          send, [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90; }),
      200u);
  const auto name = panel->giftItemView()->giftNameLabel();
  EXPECT_GT(picture.countWhere(name->convertRectToView(name->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 100; }),
            10u);
}

TEST_F(PresentGiftViewTest, TypingKeepsTheCountBetweenOneAndFourDigits) {
  show(500);
  tap(*panel->buyKeyboardImageView());
  auto field = panel->buyCountTextField();
  ASSERT_TRUE(field->isEditing());
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  // The card's bottom rests 5 points above the keyboard.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_DOUBLE_EQ(panel->containerView()->frame().maxY(), 568 - ui::Keyboard::kHeight - 5);

  host.driver().pressBackspace();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(tileText(), "请输入礼物数");
  // Sending with an empty field must reach no delegate and must leave the field in editing: the
  // next digit is typed without tapping the field again.
  tap(*panel->presentButton());
  EXPECT_TRUE(presses->presents.empty());
  EXPECT_EQ(tileText(), "请输入礼物数");
  // "0" into an empty field is a 1.
  host.driver().typeText("0");
  EXPECT_EQ(field->text(), "1");
  EXPECT_EQ(tileText(), "共 5 Ru币");
  // Typed after the 1, the digits give 12, 123 and 1234; the 5 would be a fifth digit and is
  // refused.
  host.driver().typeText("2345");
  EXPECT_EQ(field->text(), "1234");
  EXPECT_EQ(panel->giftCount(), 1234u);
  // 1234 times 500 is 617000, shown as 6170.
  EXPECT_EQ(tileText(), "共 6170 Ru币");
  host.driver().pressBackspace(4);
  EXPECT_EQ(field->text(), "");
  // A tap on the card ends the typing: an empty count is 1 again, and the card goes back.
  tap(*panel->giftDescriptionLabel());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(field->text(), "1");
  EXPECT_EQ(tileText(), "共 5 Ru币");
  // The condition is never true, so this lets the full half second pass for the card to move back.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(panel->containerView()->frame().minY(), 70);
  EXPECT_FALSE(field->isEnabled());

  tap(*panel->presentButton());
  ASSERT_EQ(presses->presents.size(), 1u);
  // The delegate gets the total in the same unit as the price, 500, not the 5 shown on the tile.
  EXPECT_EQ(presses->presents[0], (std::pair<uint64_t, uint64_t>{1, 500}));
}

TEST_F(PresentGiftViewTest, PickedCountsAndTotals) {
  show(500);
  tapCountLabel();
  auto sheets = ui::PickerSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->title(), "礼物数");
  EXPECT_EQ(sheets[0]->rows().size(), 25u);
  EXPECT_EQ(sheets[0]->selectedIndex(), 0);
  // The rows are not simply index plus one: row 2 stands for 3, while row 24, the last, stands for
  // 200.
  sheets[0]->selectRow(24);
  tap(*sheets[0]->doneButton());
  EXPECT_TRUE(ui::PickerSheet::visibleSheets().empty());
  EXPECT_EQ(panel->buyCountTextField()->text(), "200");
  EXPECT_EQ(panel->giftCount(), 200u);
  EXPECT_EQ(tileText(), "共 1000 Ru币");
  // A cancelled pick changes nothing.
  tapCountLabel();
  // Selecting a row commits nothing by itself. The count changes with the done button, so
  // cancelling here must leave 200.
  ui::PickerSheet::visibleSheets().at(0)->selectRow(2);
  tap(*ui::PickerSheet::visibleSheets().at(0)->cancelButton());
  EXPECT_EQ(panel->giftCount(), 200u);

  tapCountLabel();
  ui::PickerSheet::visibleSheets().at(0)->selectRow(2);
  tap(*ui::PickerSheet::visibleSheets().at(0)->doneButton());
  EXPECT_EQ(tileText(), "共 15 Ru币");
  tap(*panel->presentButton());
  ASSERT_EQ(presses->presents.size(), 1u);
  EXPECT_EQ(presses->presents[0], (std::pair<uint64_t, uint64_t>{3, 1500}));
  tap(*panel->chargeButton());
  tap(*panel->closeImageView());
  EXPECT_EQ(presses->charges, 1);
  EXPECT_EQ(presses->closes, 1);
}

TEST_F(PresentGiftViewTest, AFreeGiftStaysFree) {
  show(0);
  EXPECT_EQ(tileText(), "免费");
  tap(*panel->buyKeyboardImageView());
  // The 9 lands after the 1 already in the field, which makes 19; the total is 19 times 0, so the
  // text stays.
  host.driver().typeText("9");
  EXPECT_EQ(panel->buyCountTextField()->text(), "19");
  EXPECT_EQ(tileText(), "免费");
  host.driver().pressBackspace(2);
  // With a price of zero the free text wins over the request for a count, even when the field is
  // empty. A paid gift shows the request in the same state.
  EXPECT_EQ(tileText(), "免费");
  host.driver().typeText("3");
  tap(*panel->presentButton());
  ASSERT_EQ(presses->presents.size(), 1u);
  EXPECT_EQ(presses->presents[0], (std::pair<uint64_t, uint64_t>{3, 0}));
}

TEST_F(PresentGiftViewTest, BackgroundTapsEndTypingThenClose) {
  show(500);
  tap(*panel->buyKeyboardImageView());
  ASSERT_TRUE(panel->buyCountTextField()->isEditing());
  // This point is left of the card's edge at 22.5 and above its top at 70, so the tap lands on the
  // background.
  host.driver().tap({10, 20});
  host.settle();
  EXPECT_FALSE(panel->buyCountTextField()->isEditing());
  EXPECT_TRUE(panel->superview());
  host.driver().tap({10, 20});
  host.settle();
  // The card falls for 0.4 s, then the panel has gone.
  EXPECT_TRUE(panel->superview());
  // Touches are off while the card falls, so a further tap cannot start a second dismissal. They
  // must be back on at the end, since the same panel can be shown again.
  EXPECT_FALSE(panel->isUserInteractionEnabled());
  EXPECT_TRUE(panel->containerView()->layer().animationForKey("position"));
  host.waitFor([&] { return panel->superview() == nullptr; }, 1);
  EXPECT_FALSE(panel->superview());
  EXPECT_TRUE(panel->isUserInteractionEnabled());
}

TEST_F(PresentGiftViewTest, ADismissalRunsItsBlockOnceWhenThePanelHasGone) {
  show(500);
  int succeeded = 0, failed = 0;
  panel->dismissSucceedSuccessBlockFailureBlockAnimated(
      true, [&] { ++succeeded; }, [&] { ++failed; }, true);
  // The tile flies from the middle of the 320-point screen, top 140.
  EXPECT_EQ(panel->giftItemView()->superview().get(), panel.get());
  // The tile has left the card for the panel itself. Its left edge is (320 - 98) / 2 = 111, which
  // puts its centre at 111 + 49 = 160 and 140 + 70 = 210, the start of the flight checked below.
  EXPECT_EQ(panel->giftItemView()->frame(), (ui::Rect{111, 140, 98, 140}));
  ASSERT_TRUE(panel->giftItemView()->layer().animationForKey("path"));
  const auto& flight = panel->flightPath();
  EXPECT_EQ(flight, QVPresentGiftView::flightPathFromCenter({160, 210}));
  // The starting centre plus one point for each whole x from 160 to 189 makes 1 + 30.
  EXPECT_EQ(flight.size(), 31u);
  EXPECT_EQ(flight.back().x, 189);
  ASSERT_TRUE(panel->giftItemView()->layer().animationForKey("scale"));
  EXPECT_EQ(succeeded, 0);
  host.waitFor([&] { return succeeded > 0; }, 1);
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(panel->superview());
  // Shown again and removed directly: the old blocks are gone.
  show(500);
  // The flight moved the tile out of the card; showing the panel again must put it back, or the
  // card would open without it.
  EXPECT_EQ(panel->giftItemView()->superview(), panel->containerView());
  panel->dimiss();
  EXPECT_EQ(succeeded, 1);
  // A removal that drops its blocks.
  show(500);
  panel->dismissSucceedSuccessBlockFailureBlockAnimated(
      false, nullptr, [&] { ++failed; }, true);
  // Called while the dismissal is still pending. The wait that follows is long enough for a
  // leftover completion to fire, which would raise the failure count.
  panel->dimiss(false);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(panel->superview());
}

TEST(PresentGiftViewNumbers, DropInMatchesPythonInSinglePrecision) {
  auto values = QVPresentGiftView::dropInValuesWithCenterY(276);
  // One hundred points of a damped swing, then the exact centre. The swing starts at 276 - 320 =
  // -44 and at step 99 is still about a third of a point short of 276, so the last value closes
  // the gap.
  ASSERT_EQ(values.size(), 101u);
  auto expected = pythonLines(
      "import math,struct\n"
      "f=lambda v: struct.unpack(\"f\",struct.pack(\"f\",v))[0]\n"
      "y=276.0\n"
      "for i in range(100): print(repr(f(y+(-320.0)*2.71**(-0.055*i)*math.cos(0.05*i))))\n"
      "print(repr(f(y)))\n");
  ASSERT_EQ(expected.size(), 101u);
  // The comparison is exact. Python computes in double precision and rounds once to single, so
  // rounding intermediate steps on the C++ side could change the last bits and fail here.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(static_cast<double>(values[i]), std::stod(expected[i])) << i;
  EXPECT_FLOAT_EQ(values[0], -44);
  EXPECT_FLOAT_EQ(values[100], 276);
}

TEST(PresentGiftViewNumbers, FlightMatchesPythonAndSkipsADegenerateParabola) {
  // The usual centre, a start further left, and a fractional start close to the end of the flight.
  for (double cx : {160.0, 111.0, 187.5}) {
    auto path = QVPresentGiftView::flightPathFromCenter({cx, 210});
    // The parabola runs through the start, (170, 60) and (190, 100). Its start x is cut to a whole
    // number, so 187.5 is fitted as 187. The coefficients and each step of the sum are rounded to
    // single precision, and y is rounded half away from zero. The doubled percent signs survive
    // the formatting as Python's own "%d %d".
    auto expected = pythonLines(
        fnd::format("import math,struct\n"
                    "f=lambda v: struct.unpack(\"f\",struct.pack(\"f\",v))[0]\n"
                    "r=lambda v: math.copysign(math.floor(abs(v)+0.5),v)\n"
                    "x1,y1=float(int(%@)),210.0\n"
                    "x2,y2,x3,y3=170.0,60.0,190.0,100.0\n"
                    "d=(x1-x2)*(x1-x3)*(x2-x3)\n"
                    "a=f((x3*(y2-y1)+x2*(y1-y3)+x1*(y3-y2))/d)\n"
                    "b=f((x3*x3*(y1-y2)+x2*x2*(y3-y1)+x1*x1*(y2-y3))/d)\n"
                    "c=f((x2*x3*(x2-x3)*y1+x3*x1*(x3-x1)*y2+x1*x2*(x1-x2)*y3)/d)\n"
                    "for x in range(int(x1),190): print(\"%%d %%d\" %% (x, r(f(f(f(f(a*x)*x)+f(b*x))+c))))\n",
                    cx));
    // The path opens with the given centre, not cut to a whole number, and the curve follows. For
    // 187.5 the curve has x 187, 188 and 189, so the path holds four points.
    ASSERT_EQ(path.size(), expected.size() + 1) << cx;
    EXPECT_EQ(path[0], (ui::Point{cx, 210}));
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(fnd::format("%d %d", static_cast<int>(path[i + 1].x), static_cast<int>(path[i + 1].y)), expected[i])
          << cx << " " << i;
  }
  // Through (170, 60) itself, or at 190 and beyond: no parabola, no flight.
  EXPECT_FALSE(QVPresentGiftView::calcParabolaWithXsYs({170, 170, 190}, {210, 60, 100}));
  // 170.4 is cut to 170, which makes the divisor of the fit zero. What remains is the starting
  // point alone.
  EXPECT_EQ(QVPresentGiftView::flightPathFromCenter({170.4, 210}).size(), 1u);
  EXPECT_EQ(QVPresentGiftView::flightPathFromCenter({190, 210}).size(), 1u);
  EXPECT_EQ(QVPresentGiftView::flightPathFromCenter({207, 210}).size(), 1u);
}
