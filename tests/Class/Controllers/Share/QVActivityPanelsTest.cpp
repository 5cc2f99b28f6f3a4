// The older activity sheets and the post share panels: cells by their size
// and position, a cell without an action, a row wider than the sheet, the
// sheet sliding up and away (at once on entering the background); the post
// panel's operations by post and editor rights (cell widths, the disabled
// pictures of a post without sound, the channel-pin titles), its cache control
// and the share targets with an item that is not shareable; drawn by pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/QVActivity.h"
#include "Class/Controllers/Share/QVActivityButtonView.h"
#include "Class/Controllers/Share/QVActivityView.h"
#include "Class/Controllers/Share/QVActivityViewController.h"
#include "Class/Controllers/Share/QVPostShareActivityViewController.h"
#include "Class/Controllers/Share/QVShareActivityProvider.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/QQApiInterface.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;
using Provider = QVActivity;

std::shared_ptr<QVPostItem> post(const std::string& author, bool withSound) {
  std::string json = R"({"id":"p5","author":{"id":")" + author + R"(","name":"作者"},"title":"歌")";
  if (withSound) json += R"(,"audio":{"url":"http://127.0.0.1:9/p5.mp3","length":30})";
  return QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(json + "}"));
}

std::vector<std::string> titles(const std::vector<std::shared_ptr<QVActivity>>& activities) {
  std::vector<std::string> out;
  for (const auto& a : activities) out.push_back(a->title());
  return out;
}

class Editor : public QVShareActivityViewControllerDelegate, public QVPostShareActivityViewControllerDelegate {
 public:
  void shareActivityViewControllerReportButtonPressed() override { calls.push_back("report"); }
  void shareActivityViewControllerDeleteButtonPressed() override { calls.push_back("delete"); }
  void postShareActivityViewControllerBlockButtonPressed() override { calls.push_back("block"); }
  void postShareActivityViewControllerRecommendButtonPressed(bool cancel) override {
    calls.push_back(cancel ? "unrecommend" : "recommend");
  }
  void postShareActivityViewControllerTopButtonPressed(bool cancel) override {
    calls.push_back(cancel ? "untop" : "top");
  }
  void postShareActivityViewControllerTagTopButtonPressed(bool cancel) override {
    calls.push_back(cancel ? "untagtop" : "tagtop");
  }
  std::optional<bool> postShareActivityViewControllerEnable() override { return enable; }
  std::vector<std::string> calls;
  std::optional<bool> enable;
};

class QVActivityPanelsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token"));
    account->setUid(std::string("me1"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId(std::string("me1"));
    account->setMyselfPersonItem(me);
    screen = host.open<QVRXBaseViewController>();
  }
  void TearDown() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
    TZAlertCenter::resetForTesting();
    fnd::RunLoop::main().drain();
  }
  // Runs the sheet's slide to its end.
  void slide() {
    host.waitFor([] { return false; }, 0.4);
  }
  std::shared_ptr<QVRXBaseViewController> screen;
};

}  // namespace

TEST_F(QVActivityPanelsTest, ARowPlacesItsCellsAndScrollsWhenWider) {
  std::vector<std::shared_ptr<QVActivity>> activities;
  std::vector<std::string> ran;
  for (int i = 0; i < 8; ++i) {
    auto action = [&ran, i](const std::shared_ptr<QVActivity>& a, const std::shared_ptr<QVActivityViewController>&) {
      ran.push_back(a->title() + std::to_string(i));
    };
    activities.push_back(QVActivity::initWithTitleTitleUIThemeButtonUIThemeActionBlock(
        "项", QVShareActivityProvider::kTitleTheme, "|Root|Share|SinaWeiboButton",
        i == 3 ? QVActivity::ActionBlock() : QVActivity::ActionBlock(action)));
  }
  auto row = std::make_shared<QVActivityView>(ui::Rect{0, 0, 320, 105}, activities);
  double expected = 15;
  ASSERT_EQ(row->activityButtonViews().size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const auto& cell = *row->activityButtonViews()[i];
    EXPECT_EQ(cell.tag(), static_cast<long>(i) + 100);
    EXPECT_DOUBLE_EQ(cell.frame().x(), expected) << i;
    EXPECT_NEAR(cell.frame().midY(), 52.5, 0.5) << i;
    expected += cell.frame().width() + 17;
  }
  EXPECT_GT(expected, 320);
  EXPECT_DOUBLE_EQ(row->scrollView()->contentSize().width, expected);
  // A narrow row's content is as wide as the row.
  auto narrow = std::make_shared<QVActivityView>(ui::Rect{0, 0, 320, 105},
                                                 std::vector<std::shared_ptr<QVActivity>>{activities[0]});
  EXPECT_DOUBLE_EQ(narrow->scrollView()->contentSize().width, 320);

  auto sheet = std::make_shared<QVActivityViewController>(screen, 200);
  row->setActivityViewController(sheet);
  row->viewTapped(*row->activityButtonViews()[2]);
  row->viewTapped(*row->activityButtonViews()[3]);  // no action: only the sheet is set
  EXPECT_EQ(ran, std::vector<std::string>{"项2"});
  EXPECT_EQ(activities[3]->activityViewController(), sheet);
  EXPECT_EQ(activities[2]->activityViewController(), sheet);

  // A forced size centres the icon and the title in the cell.
  QVActivityButtonView forced(activities[0], 0, {50, 85});
  EXPECT_DOUBLE_EQ(forced.frame().size.width, 50);
  EXPECT_DOUBLE_EQ(forced.frame().size.height, 85);
  ASSERT_TRUE(forced.imageButton());
  EXPECT_NEAR(forced.imageButton()->frame().midX(), 25, 0.5);
  // An empty kind has no icon and no title.
  activities[0]->setType(1);
  QVActivityButtonView empty(activities[0], 0, {50, 85});
  EXPECT_FALSE(empty.imageButton());
  EXPECT_FALSE(empty.titleLabel());
}

TEST_F(QVActivityPanelsTest, TheSheetSlidesUpAndGoesAtOnceInTheBackground) {
  auto sheet = std::make_shared<QVActivityViewController>(screen, 200);
  sheet->presentFromViewController(screen);
  slide();
  EXPECT_EQ(sheet->parentViewController(), screen);
  EXPECT_NEAR(sheet->containerView()->frame().y(), screen->view()->bounds().height() - 200, 0.5);
  EXPECT_NEAR(sheet->backgroundView()->alpha(), 0.4, 1e-9);
  auto picture = host.render();
  // The dimmed screen above the white container.
  EXPECT_LT(red(picture.rgbaAt({187, 100})), 200);

  // A tap on the background closes it after the slide.
  sheet->backgroundTapped(nullptr);
  EXPECT_TRUE(sheet->view()->window());
  slide();
  EXPECT_FALSE(sheet->view()->window());
  EXPECT_EQ(sheet->parentViewController(), nullptr);

  auto again = std::make_shared<QVActivityViewController>(screen, 200);
  again->presentFromViewController(screen);
  slide();
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidEnterBackgroundNotification);
  // Gone at once, no animation to wait for.
  EXPECT_FALSE(again->view()->window());
  EXPECT_EQ(again->parentViewController(), nullptr);
}

TEST_F(QVActivityPanelsTest, PostOperationsFollowThePostAndTheEditorsRights) {
  using namespace QVShareActivityProvider;
  struct Case {
    bool repeatAll, mute, owner, recommendAuth, blockAuth, recommended, topAuth, toped, hideDownload, hideRepeat,
        tagTopAuth, tagToped;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       {"正在缓存", "单曲循环", "举报"}},
      {true,
       false,
       true,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       {"正在缓存", "取消循环", "删除"}},
      {false,
       false,
       false,
       true,
       true,
       true,
       true,
       true,
       false,
       false,
       true,
       true,
       {"正在缓存", "单曲循环", "举报", "过滤", "取消推荐", "取消置顶", " 取消置顶 "}},
      {false,
       false,
       false,
       true,
       false,
       false,
       true,
       false,
       true,
       true,
       true,
       false,
       {"举报", "推荐", "置顶", "频道置顶"}},
  };
  for (const auto& c : cases) {
    auto list =
        postItemActivitiesWithRepeatAllMuteItemOwnerRecommendAuthBlockAuthRecommendedTopAuthTopedHidenDownloadHidenRepeatTagTopAuthTagToped(
            c.repeatAll, c.mute, c.owner, c.recommendAuth, c.blockAuth, c.recommended, c.topAuth, c.toped,
            c.hideDownload, c.hideRepeat, c.tagTopAuth, c.tagToped);
    EXPECT_EQ(titles(list), c.titles);
  }
  // A post without sound: the two state cells are plain cells with the disabled pictures.
  auto muted =
      postItemActivitiesWithRepeatAllMuteItemOwnerRecommendAuthBlockAuthRecommendedTopAuthTopedHidenDownloadHidenRepeatTagTopAuthTagToped(
          false, true, false, false, false, false, false, false);
  EXPECT_EQ(muted[0]->buttonUITheme(), "|Root|Share|DisableDownloadButton");
  EXPECT_EQ(muted[1]->buttonUITheme(), "|Root|Share|DisableRepeatOneButton");
  EXPECT_EQ(muted[0]->type(), 0u);
  auto sounding =
      postItemActivitiesWithRepeatAllMuteItemOwnerRecommendAuthBlockAuthRecommendedTopAuthTopedHidenDownloadHidenRepeatTagTopAuthTagToped(
          false, false, false, false, false, false, false, false);
  EXPECT_EQ(sounding[0]->type(), 1u);
  EXPECT_EQ(sounding[1]->type(), 1u);
  EXPECT_EQ(titles(albumItemActivitiesWithItemOwner(true)), std::vector<std::string>{"删除"});
  EXPECT_EQ(titles(albumItemActivitiesWithItemOwner(false)), std::vector<std::string>{"举报"});
  EXPECT_EQ(titles(socialShareActivities()), (std::vector<std::string>{"新浪微博", "微信好友", "微信朋友圈", "QQ好友",
                                                                       "QQ空间", "腾讯微博", "复制链接", "联系人"}));
}

TEST_F(QVActivityPanelsTest, ThePostPanelShowsItsCellsAndSendsTheEditorsOperations) {
  auto editor = std::make_shared<Editor>();
  // Every editor right: seven cells, wider than the sheet: 45 points each, the row scrolls.
  auto panel = std::make_shared<QVPostShareActivityViewController>(screen, post("a1", true), true, false, true, true,
                                                                   false, false, false, true, true);
  panel->setDelegate(editor);
  EXPECT_EQ(panel->tagOffset(), 4);
  panel->presentFromViewController(screen);
  slide();
  ASSERT_TRUE(panel->customActivityView());
  const auto& cells = panel->customActivityView()->activityButtonViews();
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_TRUE(panel->overContainerViewWidth());
  for (const auto& cell : cells) EXPECT_DOUBLE_EQ(cell->frame().width(), 45);
  EXPECT_GT(panel->customActivityView()->scrollView()->contentSize().width, 375);
  // The cache control and the repeat switch fill the first two cells.
  ASSERT_TRUE(panel->postDownloadAnimationView());
  ASSERT_TRUE(panel->postPlaySwitchView());
  EXPECT_EQ(panel->postDownloadAnimationView()->superview().get(), cells[0].get());
  EXPECT_EQ(panel->postPlaySwitchView()->superview().get(), cells[1].get());
  auto picture = host.render();
  picture.write("post-panel");
  // The share row's microblog tile (red) and WeChat tile (green) in the white container.
  const ui::Rect shareRow =
      panel->shareActivityView()->convertRectToView(panel->shareActivityView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(shareRow, [](uint32_t p) { return red(p) > 200 && green(p) < 60 && blue(p) < 80; }),
            100u);
  EXPECT_GT(picture.countWhere(shareRow, [](uint32_t p) { return green(p) > 150 && red(p) < 60 && blue(p) < 60; }),
            100u);

  // The channel-pin cancel title is told apart from the post-pin one by its blanks.
  const std::vector<std::string> expected = {"report", "block", "recommend", "top", "untagtop"};
  for (size_t i = 2; i < cells.size(); ++i) panel->activityViewPressedWithActivity(panel->customActivities()[i]);
  EXPECT_EQ(editor->calls, expected);
  editor->calls.clear();
  auto pinned = std::make_shared<QVPostShareActivityViewController>(screen, post("me1", true), false, false, false,
                                                                    true, true, false, false, true, true);
  pinned->setDelegate(editor);
  EXPECT_EQ(titles(pinned->customActivities()),
            (std::vector<std::string>{"正在缓存", "单曲循环", "删除", "取消置顶", " 取消置顶 "}));
  for (const auto& a : pinned->customActivities()) pinned->activityViewPressedWithActivity(a);
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"delete", "untop", "untagtop"}));
  // Five cells fit: each as wide as the row shares out.
  auto fewer = std::make_shared<QVPostShareActivityViewController>(screen, post("a1", true), true);
  fewer->presentFromViewController(screen);
  slide();
  ASSERT_EQ(fewer->customActivityView()->activityButtonViews().size(), 4u);
  EXPECT_DOUBLE_EQ(fewer->customActivityView()->activityButtonViews()[0]->frame().width(), 75);  // (375 - 75) / 4
}

TEST_F(QVActivityPanelsTest, AMutedPostCarriesNoControlsAndShareTargetsNeedAShareableItem) {
  auto panel = std::make_shared<QVPostShareActivityViewController>(screen, post("a1", false));
  panel->presentFromViewController(screen);
  slide();
  EXPECT_TRUE(panel->mute());
  EXPECT_FALSE(panel->postDownloadAnimationView());
  EXPECT_FALSE(panel->postPlaySwitchView());
  const auto& cells = panel->customActivityView()->activityButtonViews();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_TRUE(cells[0]->imageButton());
  EXPECT_EQ(cells[0]->subviews().size(), 2u);  // its icon and title only

  // Share targets 2 to 128 need a shareable item and a sheet that allows actions; the link and SMS do not.
  kits::WeChatKit::setAppInstalled(true);
  kits::WeChatKit::registerApp("wx-test");
  auto sheet = std::make_shared<QVShareActivityViewController>(screen, std::vector<std::shared_ptr<QVActivity>>{});
  sheet->setUserInfo(fnd::Dictionary{{"ShareItem", fnd::Value(fnd::ObjectRef(std::make_shared<QVPersonItem>()))}});
  auto run = [&](const std::shared_ptr<QVShareActivityViewController>& s, unsigned code) {
    s->presentFromViewController(screen);
    slide();
    auto activity = QVShareActivityProvider::activityForSharePlatform(code);
    activity->actionBlock()(activity, s);
    slide();
    EXPECT_FALSE(s->view()->window()) << code;
  };
  run(sheet, 64);
  EXPECT_TRUE(kits::WeChatKit::recorder().callsNamed("sendMessageRequest").empty());
  // A post whose panel's delegate holds actions back: WeChat does nothing, the link still goes.
  auto editor = std::make_shared<Editor>();
  editor->enable = false;
  auto held = std::make_shared<QVPostShareActivityViewController>(screen, post("a1", true));
  held->setDelegate(editor);
  run(held, 64);
  EXPECT_TRUE(kits::WeChatKit::recorder().callsNamed("sendMessageRequest").empty());
  run(held, 0);
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), held->postItem()->shareableUrlString());
  ui::MessageComposeViewController::setCanSendText(true);
  run(held, 256);
  ASSERT_TRUE(ui::MessageComposeViewController::shownComposer());
  EXPECT_NE(ui::MessageComposeViewController::shownComposer()->body().find("/post/p5"), std::string::npos);
  // Allowed again: the WeChat share runs (and finds the post's picture not loaded yet).
  editor->enable = true;
  screen->dismissViewController(false);
  host.settle();
  TZAlertCenter::resetForTesting();
  run(held, 64);
  EXPECT_TRUE(testsupport::anyToastReads(host, "图片未加载完成，请稍后", 10));
}

// A person taps QQ in a post's share panel on a device without QQ: the alert
// saying so is drawn, and a tap on its drawn button puts it away; nothing
// went to QQ.
TEST_F(QVActivityPanelsTest, QQWithoutQQTappedInThePanelIsAnsweredOnTheDrawnAlert) {
  kits::TencentOAuth::setIphoneQQInstalled(false);
  kits::QQApiInterface::recorder().resetForTesting();
  auto panel = std::make_shared<QVPostShareActivityViewController>(screen, post("a1", true));
  panel->presentFromViewController(screen);
  slide();
  ASSERT_TRUE(panel->shareActivityView());
  std::shared_ptr<QVActivityButtonView> qq;
  for (const auto& cell : panel->shareActivityView()->activityButtonViews())
    if (cell->titleLabel() && cell->titleLabel()->text() == "QQ好友") qq = cell;
  ASSERT_TRUE(qq);
  host.driver().tapView(*qq);
  slide();
  auto alert = ui::AlertView::topMostAlert();
  ASSERT_TRUE(alert);
  EXPECT_TRUE(testsupport::alertSays(host, "该设备还没有安装QQ", "现在就去安装，与好友一起互动吧", {"好"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "好"));
  EXPECT_FALSE(ui::AlertView::topMostAlert());
  EXPECT_FALSE(alert->drawnView());
  EXPECT_TRUE(kits::QQApiInterface::recorder().calls().empty());
}
