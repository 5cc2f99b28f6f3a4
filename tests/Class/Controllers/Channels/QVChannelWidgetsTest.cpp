// The spare channel widgets, drawn: the colour tag button's size rule (an empty
// title gives 46 or the limit by 31) and its scheme-to-look table; the channel
// menu title ("发现首页" for a blank title, the arrow by drop-down state, a tap
// sends the action); the icon button (the same title twice is set once); the
// section header; the tag row with its post count.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Class/Controllers/Channels/QVChannelHeaderView.h"
#include "Class/Controllers/Channels/QVChannelIconButton.h"
#include "Class/Controllers/Channels/QVChannelMenuBarButtonItem.h"
#include "Class/Controllers/Channels/QVChannelMenuItem.h"
#include "Class/Controllers/Channels/QVColorTagButton.h"
#include "Class/Controllers/Channels/QVTagWithNumberCell.h"
#include "Class/Controllers/Channels/QVTagWithNumberCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// A bare screen that gives the widgets a window to be drawn and tapped in.
class HostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(HostScreen, QVRXBaseViewController)
};

class QVChannelWidgetsTest : public testsupport::ScreenTest {
 protected:
  // Each test gets a newly opened screen, so widgets added by one test are not in the picture of
  // another.
  void SetUp() override { screen = host.open<HostScreen>(); }
  std::shared_ptr<HostScreen> screen;
};

// Goes from the static size and look rules to a finished button, which is then drawn in the size
// those rules give.
TEST_F(QVChannelWidgetsTest, ColourTagButtonSizeAndLooks) {
  EXPECT_EQ(QVColorTagButton::buttonSizeWithTitleConstrainedToWidth("", 300), (ui::Size{46, 31}));
  // The limit wins over the fixed width: min(46, 30) is 30, while the 300 above leaves the 46 as
  // it is.
  EXPECT_EQ(QVColorTagButton::buttonSizeWithTitleConstrainedToWidth("", 30), (ui::Size{30, 31}));
  // The expected width is measured with the theme's own font at the button's height of 31, so it
  // follows the installed font. The button adds 28 to the text and stops at the limit.
  const double wide = NSStringVyLabelHeight::widthWithFontConstrainedheight(
      "一个很长很长的频道名字", UIFontTheme::fontWithThemeUIType("|Root|Tag|ColorTagButtonDodgerBlue"), 31);
  EXPECT_DOUBLE_EQ(QVColorTagButton::buttonSizeWithTitleConstrainedToWidth("一个很长很长的频道名字", 300).width,
                   std::min(300.0, wide + 28));
  EXPECT_DOUBLE_EQ(QVColorTagButton::buttonSizeWithTitleConstrainedToWidth("一个很长很长的频道名字", 100).width, 100);

  struct Fixed {
    long scheme;
    const char* type;
  };
  // Schemes 2 to 7 are fixed. The unknown values 8 and -1 must fall back to the look of scheme 6.
  for (const auto& f :
       {Fixed{2, "|Root|Tag|ColorTagButtonOrange"}, Fixed{3, "|Root|Tag|ColorTagButtonDarkOrange"},
        Fixed{4, "|Root|Tag|ColorTagButtonRed"}, Fixed{5, "|Root|Tag|ColorTagButtonDodgerBlue"},
        Fixed{6, "|Root|Tag|ColorTagButtonDeepSkyBlue"}, Fixed{7, "|Root|Tag|ColorTagButtonMediumSlateBlue"},
        Fixed{8, "|Root|Tag|ColorTagButtonDeepSkyBlue"}, Fixed{-1, "|Root|Tag|ColorTagButtonDeepSkyBlue"}})
    EXPECT_EQ(QVColorTagButton::themeUITypeFromColorScheme(f.scheme), f.type) << f.scheme;
  // The random schemes: only their three looks, each of them over many draws.
  const std::set<std::string> warm = {"|Root|Tag|ColorTagButtonRed", "|Root|Tag|ColorTagButtonOrange",
                                      "|Root|Tag|ColorTagButtonDarkOrange"};
  const std::set<std::string> blue = {"|Root|Tag|ColorTagButtonMediumSlateBlue", "|Root|Tag|ColorTagButtonDodgerBlue",
                                      "|Root|Tag|ColorTagButtonDeepSkyBlue"};
  // Comparing whole sets checks two things at once: no look outside the three appears, and none of
  // the three is missing.
  std::set<std::string> seenWarm, seenBlue;
  // With three equally likely looks, the chance that a given one is missing after 200 draws is
  // (2/3)^200, about 10^-35, so the random choice does not make the test unsteady.
  for (int i = 0; i < 200; ++i) {
    seenWarm.insert(QVColorTagButton::themeUITypeFromColorScheme(0));
    seenBlue.insert(QVColorTagButton::themeUITypeFromColorScheme(1));
  }
  EXPECT_EQ(seenWarm, warm);
  EXPECT_EQ(seenBlue, blue);

  auto button = QVColorTagButton::initWithTitleAndColorScheme("摇滚", 4);
  EXPECT_EQ(UIViewTheme::themeType(*button), "|Root|Tag|ColorTagButtonRed");
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "摇滚");
  const auto size = QVColorTagButton::buttonSizeWithTitleConstrainedToWidth("摇滚", 300);
  button->setFrame({20, 200, size.width, size.height});
  screen->view()->addSubview(button);
  // Without a scheme the button takes one of the warm looks. Which one is left to chance, so only
  // membership in the set is checked.
  auto seeded = QVColorTagButton::initWithTitle("民谣");
  EXPECT_TRUE(warm.count(UIViewTheme::themeType(*seeded)));
  host.settle();
  auto picture = host.render();
  picture.write("colour-tag-button");
  EXPECT_GT(picture.countWhere(button->convertRectToView(button->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            100u);
}

// Covers the text rules, the layout inside the holder view and the action, which has to fire from
// the title as well as from the arrow.
TEST_F(QVChannelWidgetsTest, MenuTitleWithItsArrow) {
  int taps = 0;
  // A missing title and one of nothing but white space are both blank and must give the same
  // default text.
  for (const std::optional<std::string>& blank : {std::optional<std::string>(), std::optional<std::string>("  \n")}) {
    QVChannelMenuBarButtonItem item(blank, false, nullptr, "menuPressed:", [](const fnd::ObjectRef&) {});
    EXPECT_EQ(item.titleLabel()->text(), "发现首页");
  }
  // Built with the drop-down open, while the item below has it closed. The two arrow pictures are
  // compared further down.
  auto defaults = QVChannelMenuBarButtonItem::defaultItemWithDropDown(
      true, nullptr, "menuPressed:", [&](const fnd::ObjectRef&) { ++taps; });
  EXPECT_EQ(defaults->titleLabel()->text(), "发现首页");
  auto menu = std::make_shared<QVChannelMenuItem>();
  menu->initWithDict(fnd::Value(fnd::Dictionary{{"name", fnd::Value(std::string("音乐"))}}));
  auto item = QVChannelMenuBarButtonItem::itemWithMenuItem(menu, false, nullptr,
                                                           "menuPressed:", [&](const fnd::ObjectRef&) { ++taps; });
  EXPECT_EQ(item->channelMenuItem(), menu);
  EXPECT_EQ(item->titleLabel()->text(), "音乐");
  const auto& holder = item->customView();
  EXPECT_EQ(holder->frame().size, (ui::Size{120, 32}));
  // The bounds start at x = 20, so the content is drawn 20 points further left than its own
  // coordinates say. The touch points below are converted from the subviews and take this into
  // account.
  EXPECT_DOUBLE_EQ(holder->bounds().x(), 20);
  EXPECT_DOUBLE_EQ(UIViewTools::left(*item->arrowImageView()), UIViewTools::right(*item->titleLabel()) + 5);
  EXPECT_NEAR(UIViewTools::middleY(*item->arrowImageView()), UIViewTools::middleY(*item->titleLabel()), 0.5);
  ASSERT_TRUE(item->arrowImageView()->image());
  ASSERT_TRUE(defaults->arrowImageView()->image());
  EXPECT_NE(item->arrowImageView()->image(), defaults->arrowImageView()->image());
  // Gives the holder a place on the screen without changing its 120 x 32 size.
  holder->setFrame({60, 100, 120, 32});
  screen->view()->addSubview(holder);
  host.settle();
  auto picture = host.render();
  picture.write("channel-menu-title");
  // Red title text and arrow.
  const auto red = [](uint32_t p) {
    return testsupport::pixels::red(p) > 170 && testsupport::pixels::green(p) < 110 &&
           testsupport::pixels::blue(p) < 110;
  };
  EXPECT_GT(picture.countWhere(item->titleLabel()->convertRectToView(item->titleLabel()->bounds(), nullptr), red), 20u);
  EXPECT_GT(
      picture.countWhere(item->arrowImageView()->convertRectToView(item->arrowImageView()->bounds(), nullptr), red),
      5u);
  // Two taps, first on the title and then on the arrow. The counter is read after each, so a part
  // that sends nothing or sends twice is caught where it happens.
  host.driver().tap(item->titleLabel()->convertPointToView({10, 10}, nullptr));
  EXPECT_EQ(taps, 1);
  host.driver().tap(item->arrowImageView()->convertPointToView({6, 3}, nullptr));
  EXPECT_EQ(taps, 2);
}

// Counts real title changes through titleSets(), then draws the button to check that the icon is
// on top and the text below it.
TEST_F(QVChannelWidgetsTest, IconButtonSetsATitleOnce) {
  auto button = std::make_shared<QVChannelIconButton>(ui::Rect{40, 120, 80, 100}, 60, 8);
  // The icon is centred in the width of 80: (80 - 60) / 2 = 10.
  EXPECT_EQ(button->icon()->frame(), (ui::Rect{10, 0, 60, 60}));
  button->setTitle(std::string("电台"));
  button->setTitle(std::string("电台"));
  // An absent title is ignored. It neither clears the text nor counts, so one set remains after
  // three calls.
  button->setTitle(std::nullopt);
  EXPECT_EQ(button->titleSets(), 1);
  EXPECT_EQ(button->title(), "电台");
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "电台");
  button->setTitle(std::string("音乐"));
  EXPECT_EQ(button->titleSets(), 2);
  // 60 x 60 = 3600 opaque pixels, exactly the icon's size, so the colour can be read at its centre
  // (40, 30) without scaling.
  button->icon()->setImage(ui::Image::fromPixels(60, 60, std::vector<uint32_t>(3600, 0xFF2E8B57u)));
  screen->view()->addSubview(button);
  host.settle();
  auto picture = host.render();
  picture.write("channel-icon-button");
  EXPECT_TRUE(picture.isNear(button->convertPointToView({40, 30}, nullptr), 0x2E8B57, 6));
  // The grey title below the picture.
  EXPECT_GT(picture.countWhere(button->convertRectToView({0, 60, 80, 40}, nullptr),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 120; }),
            10u);
}

// Places the header and the tag row one below the other, checks their texts and margins, and then
// looks for both texts in one picture.
TEST_F(QVChannelWidgetsTest, HeaderAndTagRow) {
  auto header = QVChannelHeaderView::channelHeaderViewWithTitle("推荐频道");
  EXPECT_EQ(header->frame(), (ui::Rect{0, 0, 320, 40}));
  EXPECT_DOUBLE_EQ(QVChannelHeaderView::headerViewHeight(), 40);
  EXPECT_EQ(header->titleLabel()->text(), "推荐频道");
  EXPECT_EQ(header->titleLabel()->frame().origin, (ui::Point{15, 10}));
  EXPECT_FALSE(header->borderImageView()->isUserInteractionEnabled());
  // Moves the header to y = 100. It ends at 140, clear of the tag row that starts at 160.
  header->setFrame({0, 100, 320, 40});
  screen->view()->addSubview(header);

  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(std::string("摇滚"));
  tag->setCount(1234);
  auto item = std::make_shared<QVTagWithNumberCellItem>();
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  // The width has to be known to the item before the cell is built from it. The margin check below
  // uses the same 320.
  item->setCellWidth(320);
  EXPECT_TRUE(item->selectable());
  EXPECT_EQ(item->cellSelectionStyle(), 1);
  auto cell = std::make_shared<QVTagWithNumberCell>(0, "tag", item);
  // Filling the cell comes before reading its labels, as in a table.
  cell->setItem(item);
  cell->setFrame({0, 160, 320, item->cellHeight()});
  screen->view()->addSubview(cell);
  EXPECT_EQ(cell->defaultTitleLabel()->text(), "摇滚");
  EXPECT_EQ(cell->countNumberLabel()->text(), "1234条Ruxi");
  // The count ends as far from the right edge as the name starts from the left one.
  EXPECT_DOUBLE_EQ(320 - UIViewTools::right(*cell->countNumberLabel()), UIViewTools::left(*cell->defaultTitleLabel()));
  host.settle();
  auto picture = host.render();
  picture.write("channel-header-and-tag-row");
  // Looking at red alone is enough to tell the dark text from the light ground.
  const auto dark = [](uint32_t p) { return testsupport::pixels::red(p) < 200; };
  EXPECT_GT(picture.countWhere(header->titleLabel()->convertRectToView(header->titleLabel()->bounds(), nullptr), dark),
            20u);
  // The count is drawn at the row's right end.
  EXPECT_GT(picture.countWhere(cell->convertRectToView({200, 0, 110, item->cellHeight()}, nullptr), dark), 20u);
}

}  // namespace
