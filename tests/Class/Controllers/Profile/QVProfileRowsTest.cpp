// The profile rows: the header's block heights (113, 118 + H with a one-line
// signature, + 20 for a verification, at most six lines) and the offset rule on
// a 320-point screen; the header cell's places, counters and the taps it
// reports by name; the closing row's date against `date` and its text, with and
// without the top line; the binding row's four icons.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVMyProfileAccountCell.h"
#include "Class/Controllers/Profile/QVMyProfileAccountCellItem.h"
#include "Class/Controllers/Profile/QVProfileCell.h"
#include "Class/Controllers/Profile/QVProfileCellItem.h"
#include "Class/Controllers/Profile/QVProfileEndCell.h"
#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/Controllers/Profile/QVProfileInfoView.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using profiletest::Relation;

// Height of one signature line, taken from the theme font, so the expected heights below follow a
// change of theme font instead of fixing a number.
double signatureLine() {
  return UIFontTools::ceilLineHeight(*FWThemeCenter::getInstance()->fontOfThemeType("|Root|Profile|SignatureLabel"));
}

// The person has to be filled in before this call in the height tests, since they read the item's
// heights without handing the object over again.
std::shared_ptr<QVProfileCellItem> headerFor(const std::shared_ptr<QVPersonItem>& person) {
  auto item = std::make_shared<QVProfileCellItem>();
  item->setRawObject(fnd::Value(person));
  return item;
}

// Records what a cell reports. The two lists grow together, so names[i] and controls[i] describe
// the same report.
class CellActions : public FWTableViewCellActionDelegate {
 public:
  // Declares that the callback below is implemented here.
  bool answersActionOnControl() const override { return true; }
  void tableCellActionOnControlControlEventUserInfo(FWTableViewCell&, const fnd::ObjectRef& control,
                                                    uint32_t controlEvent, const fnd::Value& userInfo) override {
    // A non-fatal check, so a report with another event fails the test but is still recorded and
    // the lists stay in step with the taps.
    EXPECT_EQ(controlEvent, 64u);
    // A report without a string still takes a slot as "(none)"; skipping it would shift later
    // names against their controls.
    names.push_back(userInfo.isString() ? userInfo.string() : "(none)");
    controls.push_back(control);
  }
  std::vector<std::string> names;
  std::vector<fnd::ObjectRef> controls;
};

class QVProfileRowsTest : public testsupport::ScreenTest {
 protected:
  // Runs after each test body and before the base fixture goes away, so the sign-in made by the
  // own-header test is undone while the screen host still exists.
  ~QVProfileRowsTest() override { profiletest::signOut(); }
  void SetUp() override { screen = host.open<profiletest::HostScreen>(); }
  std::shared_ptr<profiletest::HostScreen> screen;
};

// Runs one table of signature and verification flags through a fresh person and item per row, on a
// cell 375 points high.
TEST_F(QVProfileRowsTest, HeaderBlockHeights) {
  struct Row {
    const char* signature;
    bool verified, weibo, qq;
    double height;
  };
  const double line = signatureLine();
  // Any signature text costs 5 points plus its lines (118 against 113). A signature of white space
  // counts as empty. Each of the three verification flags is tried alone, and each adds the same
  // 20: 113 becomes 133, 118 + line becomes 138 + line.
  const std::vector<Row> rows = {
      {"", false, false, false, 113},
      {" \n ", false, false, false, 113},
      {"一行", false, false, false, 118 + line},
      {"一行", true, false, false, 138 + line},
      {"", false, true, false, 133},
      {"", false, false, true, 133},
      // Twenty lines of text: six lines at most.
      {"很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名"
       "很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名"
       "很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名很长的签名",
       false, false, false, 118 + 6 * line},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.signature);
    auto person = profiletest::personWithRelation(Relation::kNone);
    person->setSignature(std::string(row.signature));
    person->setVerified(row.verified);
    person->setVerifiedByWeibo(row.weibo);
    person->setVerifiedByQQWeibo(row.qq);
    auto item = headerFor(person);
    EXPECT_DOUBLE_EQ(item->cellHeight(), 375);
    EXPECT_DOUBLE_EQ(item->profileInfoHeight(), row.height);
    // The rule turns at a block of 230: 375 - 230 - 115 is exactly 30 and stays put, anything
    // taller is moved. The empty block of 113 leaves 147 and stays. The expectation repeats the
    // formula because the six-line row depends on the theme font.
    EXPECT_EQ(item->shouldOffSetInfoView(), 375 - row.height - 115 < 30);
  }
  // Another object is kept without derived values.
  auto item = std::make_shared<QVProfileCellItem>();
  item->setRawObject(fnd::Value("text"));
  // Zero rather than 113: even the base height comes from having a person.
  EXPECT_DOUBLE_EQ(item->profileInfoHeight(), 0);
}

// Builds its own host because the shared fixture's screen is 375 wide. Members are constructed in
// this order and destroyed in reverse, so the host comes up last and goes down first, while the
// home, time and api it may lean on are still there.
class QVProfileRowsNarrowTest : public ::testing::Test {
 protected:
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost host{testsupport::ScreenHost::Options{{320, 568}, 2}};
};

// The block moves up when two things hold together: too little room under it and a verification
// text to show. The first half has both, the second takes the text away.
TEST_F(QVProfileRowsNarrowTest, TallBlockMovesUpForTheVerificationText) {
  auto screen = host.open<profiletest::HostScreen>();
  auto person = profiletest::personWithRelation(Relation::kNone);
  person->setVerified(true);
  person->setVerifyInfo(std::string("官方认证"));
  // Enough lines that 320 - block - 115 falls under 30.
  person->setSignature(std::string("第一行\n第二行\n第三行\n第四行"));
  auto item = headerFor(person);
  ASSERT_DOUBLE_EQ(item->cellHeight(), 320);
  // Guards the setup: with a font so small that four lines still fit, the offset checks below
  // would prove nothing. The room left is 320 - (138 + 4 * line) - 115, which drops under 30 once
  // a line is taller than 9.25 points.
  ASSERT_LT(320 - item->profileInfoHeight() - 115, 30);
  EXPECT_TRUE(item->shouldOffSetInfoView());
  auto cell = std::make_shared<QVProfileCell>(0, "header", item);
  cell->setItem(item);
  // The block rises from 65 by exactly what is missing to 30 points of room. With 18-point lines
  // the block is 210, the room is -5, the shortfall 35 and the top 30.
  const double expectedTop = 65 - (30 - (320 - item->profileInfoHeight() - 115));
  EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->profileInfoView()), expectedTop);
  EXPECT_FALSE(cell->ruxiVerifyInfoLabel()->isHidden());
  EXPECT_EQ(cell->ruxiVerifyInfoLabel()->text(), "认证信息:  官方认证");
  EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->ruxiVerifyInfoLabel()), UIViewTools::bottom(*cell->profileInfoView()) + 5);
  // Verified without a text: no label, the block stays at 65.
  person->setVerifyInfo(std::string(""));
  // The same item is handed over again after the person changed, so the cell has to read the text
  // afresh and also undo the earlier move. The verified flag is still set, which leaves the
  // missing text as the one reason for the block to return to 65.
  cell->setItem(item);
  EXPECT_TRUE(cell->ruxiVerifyInfoLabel()->isHidden());
  EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->profileInfoView()), 65);
}

// Fills the header with distinct values, checks places and counters, then taps through the
// controls and compares the reports in tap order.
TEST_F(QVProfileRowsTest, HeaderCellShowsThePersonAndReportsTaps) {
  // Answers requests that have no reply of their own with one solid colour, which makes the
  // background recognisable in the rendered picture.
  api.fallback(profiletest::solidPng(0x2060D0), 200, {{"Content-Type", "image/png"}});
  auto person = profiletest::personWithRelation(Relation::kBlocked, "u9");
  person->setName("小红");
  person->setSignature(std::string("签名"));
  person->setBgUrl("http://" + api.host() + "/bg.png");
  person->setPostCount(12);
  person->setFollowingCount(3);
  person->setFollowerCount(45);
  person->setTotalPlayedCount(678);
  auto item = headerFor(person);
  auto cell = std::make_shared<QVProfileCell>(0, "header", item);
  // The cell sits 64 points down the screen, so cell coordinates and screen coordinates differ;
  // the picture check and the taps below have to account for it.
  cell->setFrame({0, 64, 375, 375});
  screen->view()->addSubview(cell);
  cell->setItem(item);
  auto actions = std::make_shared<CellActions>();
  cell->setDelegate(actions);
  // The picture arrives asynchronously. Stopping here on failure keeps a missing download from
  // showing up as a wrong colour later.
  ASSERT_TRUE(host.waitFor([&] { return cell->backGroundImageView()->imageDidLoad(); }));
  // The condition never holds, so this simply runs the loop until the wait expires and lets work
  // left over from the load finish before frames are read.
  host.waitFor([] { return false; }, 1);

  EXPECT_FALSE(cell->relationView()->isHidden());
  // Tag 1 goes with a visible relation bar; the own-header test expects 0 with a hidden one.
  EXPECT_EQ(cell->relationView()->tag(), 1);
  EXPECT_DOUBLE_EQ(UIViewTools::right(*cell->relationView()), 375 - 10);
  EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->profileInfoView()), 65);
  EXPECT_DOUBLE_EQ(UIViewTools::height(*cell->profileInfoView()), item->profileInfoHeight());
  std::vector<std::string> counters;
  for (const auto& c : cell->bottomView()->items()) counters.push_back(c->firstTitle + "/" + c->subTitle);
  EXPECT_EQ(counters.size(), 4u);
  // The four counts differ, so a swapped pair would show. The order is posts, following,
  // followers, plays.
  EXPECT_EQ(cell->bottomView()->items()[0]->firstTitle, "12");
  EXPECT_EQ(cell->bottomView()->items()[1]->firstTitle, "3");
  EXPECT_EQ(cell->bottomView()->items()[2]->firstTitle, "45");
  EXPECT_EQ(cell->bottomView()->items()[3]->firstTitle, "678");
  EXPECT_DOUBLE_EQ(UIViewTools::bottom(*cell->bottomView()), 375);

  auto picture = host.render();
  picture.write("profile-header");
  // The person's picture fills the square behind the block.
  EXPECT_TRUE(picture.isNear({20, 64 + 100}, 0x2060D0, 8));

  // Turns a point inside a view into window coordinates, which is what the driver taps.
  auto at = [&](const ui::View& v, ui::Point p) { return v.convertPointToView(p, nullptr); };
  host.driver().tap(at(*cell->profileInfoView()->avatarView(), {37, 39}));
  host.driver().tap(at(*cell->backGroundImageView(), {20, 100}));
  // The name label is expected to report the background's name, which is why "bgButtonPressed:"
  // stands twice in the list.
  host.driver().tap(at(*cell->profileInfoView()->nameLabel(), {187, 15}));
  host.driver().tap(at(*cell->relationView()->operationButton(), {10, 12}));
  host.driver().tap(at(*cell->relationView()->pmButton(), {15, 12}));
  const double quarter = 375 / 4.0;
  // One tap in the middle of each quarter: x is 46.875, 140.625, 234.375 and 328.125. The first
  // and last counters report nothing, so four taps add two names.
  for (int i = 0; i < 4; ++i) host.driver().tap(at(*cell->bottomView(), {quarter * i + quarter / 2, 25}));
  EXPECT_EQ(actions->names,
            (std::vector<std::string>{"avatarButtonPressed:", "bgButtonPressed:", "bgButtonPressed:", "(none)",
                                      "pmButtonPressed:", "followingButtonPressed:", "followerButtonPressed:"}));
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(actions->controls.size(), 7u);
  EXPECT_EQ(actions->controls[0].get(), cell->profileInfoView()->avatarView().get());
  // The sender is not always the tapped button: the state button's tap arrives with the whole
  // relation bar and no name, and the counter taps arrive with the cell itself.
  EXPECT_EQ(actions->controls[3].get(), cell->relationView().get());
  EXPECT_EQ(actions->controls[5].get(), cell.get());
}

TEST_F(QVProfileRowsTest, OwnHeaderHidesTheRelationBar) {
  // Signing in under the id the person carries is what makes this header the user's own.
  profiletest::signIn("me");
  auto person = profiletest::personWithRelation(Relation::kNone, "me");
  auto item = headerFor(person);
  auto cell = std::make_shared<QVProfileCell>(0, "header", item);
  cell->setItem(item);
  EXPECT_TRUE(cell->relationView()->isHidden());
  EXPECT_EQ(cell->relationView()->tag(), 0);
}

// Gets the expected day from the system's date command, a second opinion that shares no code with
// the row. Fractions of a second are dropped. If the command cannot run or prints nothing, the
// result is empty and the comparison fails.
std::string dateOf(double seconds) {
  std::string command = "date -d @" + std::to_string(static_cast<long long>(seconds)) + " +%Y.%m.%d";
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[64] = {};
  std::string out;
  if (pipe) {
    if (fgets(buffer, sizeof buffer, pipe)) out = buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST_F(QVProfileRowsTest, ClosingRowShowsTheJoiningDay) {
  std::tm day{};
  // tm counts years from 1900 and months from zero, so 115 and 2 mean March 2015.
  day.tm_year = 2015 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 7;
  day.tm_hour = 12;
  // Leaves daylight saving for mktime to work out from the local zone; a fixed 0 or 1 could shift
  // the hour.
  day.tm_isdst = -1;
  const double joined = static_cast<double>(std::mktime(&day));
  auto person = profiletest::personWithRelation(Relation::kNone);
  person->setRegisterTime(joined);
  // The item's height stays 80 either way; what changes is where the labels stand inside it.
  for (bool line : {true, false}) {
    SCOPED_TRACE(line);
    auto item = std::make_shared<QVProfileEndCellItem>();
    item->setShowViewTopLine(line);
    item->setRawObject(fnd::Value(person));
    EXPECT_DOUBLE_EQ(item->cellHeight(), 80);
    EXPECT_EQ(item->extendName(), "名字 加入了Ruxi\n");
    auto cell = std::make_shared<QVProfileEndCell>(0, "end", item);
    cell->setItem(item);
    EXPECT_EQ(cell->dateLabel()->text(), dateOf(joined));
    // The literal pins the format and the day independently of the shell. Both sides use local
    // time, so it holds in whatever zone the test runs.
    EXPECT_EQ(cell->dateLabel()->text(), "2015.03.07");
    EXPECT_EQ(cell->endLabel()->text(), "名字 加入了Ruxi\n");
    // The line lies at 20 and pushes the date from 10 to 30; the text follows 2 points under the
    // date in both cases.
    EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->dateLabel()), line ? 30 : 10);
    EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->endLabel()), UIViewTools::bottom(*cell->dateLabel()) + 2);
    EXPECT_DOUBLE_EQ(UIViewTools::height(*cell->endLabel()), item->endLableHeight());
    // Without the line there is no view at all, not a hidden one.
    EXPECT_EQ(cell->topLine() != nullptr, line);
    if (line) {
      EXPECT_EQ(cell->topLine()->frame(), (ui::Rect{10, 20, 375 - 10, 0.5}));
    }
  }
}

TEST_F(QVProfileRowsTest, BindingRowLightsTheBoundSources) {
  // Set on the shared settings before the item and cell exist, so both are built with the phone
  // already bound.
  WSQVUserSettings::getInstance()->setConnectedToMobile(true);
  auto item = std::make_shared<QVMyProfileAccountCellItem>();
  EXPECT_EQ(item->titleString(), "绑定社交平台");
  EXPECT_DOUBLE_EQ(item->cellHeight(), 55);
  auto cell = std::make_shared<QVMyProfileAccountCell>(0, "account", item);
  cell->setFrame({0, 100, 375, 55});
  screen->view()->addSubview(cell);
  cell->setItem(item);
  // Indexed by tag - 10: tag 10 is the WeChat icon and tag 13 the phone contact icon.
  const std::vector<std::string> types = {"|Root|Settings|WechatGrayImageView", "|Root|Settings|QQGrayImageView",
                                          "|Root|Settings|SinaGrayImageView", "|Root|Settings|ContectImageView"};
  // Starts at the row's right edge and shrinks with each icon, which proves that rising tags run
  // from right to left.
  double previousLeft = 375;
  for (long tag = 10; tag <= 13; ++tag) {
    SCOPED_TRACE(tag);
    auto icon = cell->contentView()->viewWithTag(tag);
    ASSERT_TRUE(icon);
    EXPECT_EQ(UIViewTheme::themeType(*icon), types[static_cast<size_t>(tag - 10)]);
    EXPECT_DOUBLE_EQ(UIViewTools::width(*icon), 15);
    EXPECT_DOUBLE_EQ(UIViewTools::top(*icon), 20);
    EXPECT_LT(UIViewTools::left(*icon), previousLeft);
    previousLeft = UIViewTools::left(*icon);
  }
  EXPECT_DOUBLE_EQ(UIViewTools::right(*cell->contentView()->viewWithTag(10)), 375 - 20);
  host.settle();
  auto picture = host.render();
  picture.write("binding-row");
  // The phone icon (leftmost) is lit orange; the WeChat one (rightmost) grey.
  auto phone = cell->contentView()->viewWithTag(13)->convertRectToView({0, 0, 15, 15}, nullptr);
  auto wechat = cell->contentView()->viewWithTag(10)->convertRectToView({0, 0, 15, 15}, nullptr);
  // Samples near the icon's left edge at half height, in window coordinates because the row lies
  // 100 points down.
  EXPECT_TRUE(testsupport::pixels::isColourful(picture.rgbaAt({phone.origin.x + 3, phone.origin.y + 7.5})));
  EXPECT_FALSE(testsupport::pixels::isColourful(picture.rgbaAt({wechat.origin.x + 3, wechat.origin.y + 7.5})));
}

}  // namespace
