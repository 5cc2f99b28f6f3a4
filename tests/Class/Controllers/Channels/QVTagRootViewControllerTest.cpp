// The two-page channel screen against the local service: "频道" with the tabs
// "最热"/"最新" over a hot channel and the newest grid without tabs for another;
// "发布" through the sign-in gate into publishing; subscribing (toast and count
// + 1) and unsubscribing; "申请小编" only for a channel the user does not edit,
// its answers; random play of the channel and "当前网络不可用" without a network;
// a heartbeat at each appearance and none while covered; the description's text
// and links. Drawn: the header over the cover and the grid.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVBaseTagFeedsViewController.h"
#include "Class/Controllers/Channels/QVSpecialTagTopCell.h"
#include "Class/Controllers/Channels/QVSpecialTagTopCellItem.h"
#include "Class/Controllers/Channels/QVTagRootViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;
bool dark(uint32_t p) { return red(p) + green(p) + blue(p) < 270; }
bool bright(uint32_t p) { return red(p) + green(p) + blue(p) > 360; }
bool reddish(uint32_t p) { return red(p) > 170 && green(p) < 110 && blue(p) < 110; }

std::shared_ptr<ui::ActionSheet> lastSheet() {
  auto sheets = ui::ActionSheet::visibleSheets();
  return sheets.empty() ? nullptr : sheets.back();
}

std::vector<std::string> sheetTitles(const std::shared_ptr<ui::ActionSheet>& sheet) {
  std::vector<std::string> titles;
  for (long i = 0; sheet && i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
  return titles;
}

class TwoPageChannelTest : public feedstest::FeedsServiceTest {
 protected:
  static std::string hotChannel() {
    return q1(
        "SELECT t.name FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN tags t ON "
        "t.id=pt.tag_id GROUP BY pt.tag_id ORDER BY COUNT(*) DESC, pt.tag_id LIMIT 1");
  }
  // A channel with posts that is not hot.
  static std::string otherChannel() {
    return q1("SELECT t.name FROM tags t JOIN post_tags pt ON pt.tag_id=t.id WHERE t.name<>'" + hotChannel() +
              "' GROUP BY t.id ORDER BY t.id LIMIT 1");
  }
  std::shared_ptr<QVTagRootViewController> open(const std::string& name) {
    auto page = QVTagRootViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(name));
    host.open(page);
    return page;
  }
  // The publishing screens presented by "发布", when they are.
  static std::shared_ptr<JXNavigationController> publishFlow() {
    auto home = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = home ? std::dynamic_pointer_cast<JXNavigationController>(home->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  }
  // The current grid shows the header and posts.
  static bool loaded(const QVTagRootViewController& page) {
    auto grid = std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(page.currentChildViewController());
    if (!grid || !grid->isViewLoaded()) return false;
    auto rows = grid->rows();
    if (rows.isEmpty() || !std::dynamic_pointer_cast<QVSpecialTagTopCellItem>(rows.cellItemForRow(0))) return false;
    for (const auto& row : rows)
      if (std::dynamic_pointer_cast<QVHalfFeedCellItem>(row)) return !grid->requestModel()->inProgress();
    return false;
  }
  std::shared_ptr<QVSpecialTagTopCell> header(QVTagRootViewController& page) {
    auto grid = std::dynamic_pointer_cast<QVBaseTagFeedsViewController>(page.currentChildViewController());
    return std::dynamic_pointer_cast<QVSpecialTagTopCell>(grid->tableView()->cellForRowAtIndexPath({0, 0}));
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    host.driver().tap(view->convertPointToView({view->bounds().width() / 2, view->bounds().height() / 2}, nullptr));
    host.settle();
  }
};

TEST_F(TwoPageChannelTest, HotChannelShowsBothTabsAndIsDrawn) {
  const std::string name = hotChannel();
  auto page = open(name);
  EXPECT_EQ(page->title(), "频道");
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }, 120));
  EXPECT_TRUE(page->tagItem()->hot());
  EXPECT_EQ(page->currentViewControllerIndex(), 0);
  auto hot = page->grid(0);
  ASSERT_TRUE(std::dynamic_pointer_cast<QVTagHotFeedsViewController>(hot));
  auto rows = hot->rows();
  EXPECT_EQ(rows.cellItemForRow(0), page->specialTagTopCellItem());
  EXPECT_EQ(rows.cellItemForRow(1), page->viewPagerCellItem());
  EXPECT_EQ(page->viewPagerCellItem()->rawObject(), fnd::Value(fnd::Array{fnd::Value("最热"), fnd::Value("最新")}));
  // The page's own list of the channel's posts.
  ASSERT_TRUE(host.waitFor([&] { return !page->playList().empty(); }));
  for (const auto& post : page->playList()) EXPECT_EQ(post->myReferTag(), name);
  // The other tab: the newest grid under the same header, the header kept in place.
  page->tagFeedsViewControllerAnotherTabTapped(*hot, 1);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }, 120));
  EXPECT_EQ(page->currentViewControllerIndex(), 1);
  EXPECT_EQ(page->viewPagerCellItem()->currentIndex(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTagNewFeedsViewController>(page->currentChildViewController()));
  EXPECT_EQ(page->grid(1)->rows().cellItemForRow(1), page->viewPagerCellItem());
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("two-page-channel");
  auto cell = header(*page);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLabel()->text(), name);
  const double headerBottom = 64 + cell->bounds().height();
  // The title's dark strokes in the middle of the bar, "发布" in red at its right.
  EXPECT_GT(picture.countWhere({140, 24, 95, 36}, dark), 40u);
  EXPECT_GT(picture.countWhere({300, 24, 75, 36}, reddish), 40u);
  // The cover fills the header; the newest tab's red mark under its half of the tab row, none under the other.
  EXPECT_GT(picture.countWhere({0, 70, 375, 150}, bright), 375u * 150 / 2);
  EXPECT_GT(picture.countWhere({188, headerBottom + 40, 187, 10}, reddish), 150u);
  EXPECT_EQ(picture.countWhere({0, headerBottom + 40, 187, 10}, reddish), 0u);
  // The grid's photos below the tab row.
  EXPECT_GT(picture.countWhere({0, headerBottom + 60, 375, 200}, feedstest::colourful), 500u);
}

TEST_F(TwoPageChannelTest, AChannelThatIsNotHotShowsTheNewestWithoutTabs) {
  auto page = open(otherChannel());
  ASSERT_TRUE(host.waitFor([&] { return page->currentViewControllerIndex() == 1 && loaded(*page); }, 120));
  EXPECT_FALSE(page->tagItem()->hot());
  EXPECT_FALSE(page->grid(1)->rows().containsCellItem(page->viewPagerCellItem()));
}

TEST_F(TwoPageChannelTest, PublishGoesThroughTheSignInGateIntoTheChannel) {
  const std::string name = hotChannel();
  auto page = open(name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }, 120));
  auto publish = page->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(publish);
  EXPECT_EQ(publish->title(), "发布");
  // Signed out: the sign-in screens, and no publishing.
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
  auto gate = QVCheckLoginManager::getInstance();
  ASSERT_TRUE(publish->sendAction());
  ASSERT_TRUE(host.waitFor([&] {
    auto nav = gate->currentNavController();
    return nav && !nav->viewControllers().empty() &&
           std::dynamic_pointer_cast<QVLoginHomeViewController>(nav->viewControllers().front());
  }));
  EXPECT_EQ(publishFlow(), nullptr);
  gate->loginDismissWithAnimatedNormalBlock(false, nullptr);
  host.waitFor([] { return false; }, 1);
  // Signed in: publishing starts with the channel as the post's only channel.
  signInDemo("13800000001");
  ASSERT_TRUE(publish->sendAction());
  ASSERT_TRUE(host.waitFor([&] { return publishFlow() != nullptr; }));
  auto home = std::dynamic_pointer_cast<JXPublishIndexViewController>(publishFlow()->viewControllers().front());
  ASSERT_TRUE(home);
  EXPECT_EQ(home->postSession()->tags(), (std::vector<std::string>{name}));
}

TEST_F(TwoPageChannelTest, SubscribeThenTheSheetAndUnsubscribe) {
  // A channel with a name in Latin letters, holding some posts of another.
  const std::string name = "NightOwl";
  ASSERT_TRUE(service_->execute("INSERT OR IGNORE INTO tags(name, description, cover) VALUES('" + name + "', '', '')"));
  ASSERT_TRUE(
      service_->execute("INSERT OR IGNORE INTO post_tags(post_id, tag_id) SELECT pt.post_id, (SELECT id FROM "
                        "tags WHERE name='" +
                        name +
                        "') FROM post_tags pt JOIN tags t ON t.id=pt.tag_id "
                        "WHERE t.name='" +
                        otherChannel() + "' LIMIT 6"));
  const std::string user = q1("SELECT id FROM users WHERE mobile='13800000001'");
  ASSERT_TRUE(service_->execute("DELETE FROM tag_subscriptions WHERE user_id=" + user +
                                " AND tag_id=(SELECT id FROM tags WHERE name='" + name + "')"));
  auto page = open(name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }, 120));
  ASSERT_FALSE(page->tagItem()->subscribed());
  const int64_t count = page->tagItem()->subscribeCount();
  auto cell = header(*page);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->type(), 0u);
  tap(cell->settingsButton());
  ASSERT_TRUE(host.waitFor([&] { return page->tagItem()->subscribed(); }));
  EXPECT_EQ(page->tagItem()->subscribeCount(), count + 1);
  EXPECT_TRUE(testsupport::toastReads(host, "关注成功！ \n可在【我的】看到该频道"));
  // Shown for 1.5 s.
  host.waitFor([] { return false; }, 1.2);
  EXPECT_TRUE(TZAlertCenter::defaultCenter()->active());
  host.waitFor([] { return false; }, 1.5);
  EXPECT_FALSE(TZAlertCenter::defaultCenter()->active());
  EXPECT_EQ(q1("SELECT COUNT(*) FROM tag_subscriptions WHERE user_id=" + user +
               " AND tag_id=(SELECT id FROM tags WHERE name='" + name + "')"),
            "1");
  // Subscribed: the sheet, with "申请小编" for a channel the user does not edit.
  WSQVAccountItem::getInstance()->setEditorTags(fnd::Value(fnd::Array{}));
  tap(header(*page)->settingsButton());
  ASSERT_TRUE(lastSheet());
  EXPECT_EQ(sheetTitles(lastSheet()), (std::vector<std::string>{"申请小编", "取消关注", "取消"}));
  host.waitFor([] { return false; }, 1);
  tap(lastSheet()->buttonViews().at(2));
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(lastSheet());
  // Editing it, the name written in another case: no "申请小编".
  WSQVAccountItem::getInstance()->setEditorTags(fnd::Value(fnd::Array{fnd::Value("nightOWL")}));
  tap(header(*page)->settingsButton());
  ASSERT_TRUE(lastSheet());
  EXPECT_EQ(sheetTitles(lastSheet()), (std::vector<std::string>{"取消关注", "取消"}));
  host.waitFor([] { return false; }, 1);
  tap(lastSheet()->buttonViews().at(0));
  ASSERT_TRUE(host.waitFor([&] { return !page->tagItem()->subscribed(); }));
  EXPECT_EQ(page->tagItem()->subscribeCount(), count);
  EXPECT_FALSE(page->tagItem()->top());
  EXPECT_EQ(q1("SELECT COUNT(*) FROM tag_subscriptions WHERE user_id=" + user +
               " AND tag_id=(SELECT id FROM tags WHERE name='" + name + "')"),
            "0");
  host.settle();
  EXPECT_EQ(header(*page)->type(), 0u);
}

TEST_F(TwoPageChannelTest, EditorApplicationAnswers) {
  auto page = open(otherChannel());
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }, 120));
  const std::string name = page->tagName();
  const std::string user = q1("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string tagId = q1("SELECT id FROM tags WHERE name='" + name + "'");
  ASSERT_TRUE(service_->execute("DELETE FROM tag_editors WHERE user_id=" + user + " AND tag_id=" + tagId));
  page->applyEditor(fnd::Value());
  ASSERT_TRUE(host.waitFor([] { return ui::ProgressHUD::status() == "申请成功，请等待审核"; }));
  EXPECT_TRUE(ui::ProgressHUD::isShowingSuccess());
  EXPECT_EQ(q1("SELECT COUNT(*) FROM editor_applications WHERE user_id=" + user + " AND tag_id=" + tagId), "1");
  // For 1.5 s.
  host.waitFor([] { return false; }, 2);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  // The service gone: the failure's words.
  setWSURLStringHost("127.0.0.1:9");
  page->applyEditor(fnd::Value());
  ASSERT_TRUE(host.waitFor([] { return ui::ProgressHUD::status() == "网络故障，请重新申请"; }));
}

TEST_F(TwoPageChannelTest, RandomPlayOfTheChannel) {
  const std::string name = hotChannel();
  auto page = open(name);
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }, 120));
  auto player = QVTFeedPlayer::getInstance();
  page->specialTagTopCellRandomPlayButtonPressed(fnd::Value());
  EXPECT_EQ(page->specialTagTopCellItem()->playerState(), 2u);
  EXPECT_TRUE(player->randomPlayWithTag(page->tagItem()));
  std::set<std::string> listed, queued;
  for (const auto& post : page->grid(0)->playListArray()) listed.insert(post->qvId().value_or(""));
  for (const auto& post : player->playlist()->playlistPostItems())
    if (auto p = std::dynamic_pointer_cast<QVPostItem>(post)) queued.insert(p->qvId().value_or(""));
  EXPECT_EQ(queued, listed);
  // Again: it stops.
  page->specialTagTopCellRandomPlayButtonPressed(fnd::Value());
  EXPECT_EQ(page->specialTagTopCellItem()->playerState(), 0u);
  // Without a network.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  Ru_Reachability_rx::reachabilityStatusChanged();
  host.waitFor([] { return false; }, 2);  // toasts within 1 s are queued
  page->specialTagTopCellRandomPlayButtonPressed(fnd::Value());
  EXPECT_TRUE(testsupport::toastReads(host, "当前网络不可用"));
  host.waitFor([] { return false; }, 2);
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  Ru_Reachability_rx::reachabilityStatusChanged();
  EXPECT_EQ(page->specialTagTopCellItem()->playerState(), 0u);
}

TEST_F(TwoPageChannelTest, ABeatAtEachAppearanceAndNoneWhileCovered) {
  const std::string name = hotChannel();
  const size_t before = loggedRequests("/api/v2/channelol/beat");
  auto page = open(name);
  ASSERT_TRUE(host.waitFor([&] { return loggedRequests("/api/v2/channelol/beat") == before + 1; }));
  // 180 s later, the next one.
  ASSERT_TRUE(host.waitFor([&] { return loggedRequests("/api/v2/channelol/beat") == before + 2; }, 200));
  // Covered: none for the next 400 s.
  auto cover = std::make_shared<QVRXBaseViewController>();
  host.navigationController()->pushViewController(cover, false);
  host.waitFor([] { return false; }, 400);
  EXPECT_EQ(loggedRequests("/api/v2/channelol/beat"), before + 2);
  // Shown again: a beat at once.
  host.navigationController()->popViewController(false);
  ASSERT_TRUE(host.waitFor([&] { return loggedRequests("/api/v2/channelol/beat") == before + 3; }));
  // Resigning active stops the beats; becoming active reloads the channel and beats at once.
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.post(fnd::kApplicationWillResignActiveNotification);
  host.waitFor([] { return false; }, 400);
  EXPECT_EQ(loggedRequests("/api/v2/channelol/beat"), before + 3);
  // Becoming active while covered: still none.
  host.navigationController()->pushViewController(std::make_shared<QVRXBaseViewController>(), false);
  center.post(fnd::kApplicationDidBecomeActiveNotification);
  host.waitFor([] { return false; }, 60);
  EXPECT_EQ(loggedRequests("/api/v2/channelol/beat"), before + 3);
  host.navigationController()->popViewController(false);
  ASSERT_TRUE(host.waitFor([&] { return loggedRequests("/api/v2/channelol/beat") == before + 4; }));
  // Shown: becoming active reloads the channel and beats at once.
  center.post(fnd::kApplicationWillResignActiveNotification);
  const size_t infos = loggedRequests("/api/v2/tag/info");
  center.post(fnd::kApplicationDidBecomeActiveNotification);
  ASSERT_TRUE(host.waitFor([&] { return loggedRequests("/api/v2/channelol/beat") >= before + 5; }))
      << loggedRequests("/api/v2/channelol/beat") - before;
  EXPECT_EQ(loggedRequests("/api/v2/channelol/beat"), before + 5);
  EXPECT_TRUE(host.waitFor([&] { return loggedRequests("/api/v2/tag/info") > infos; }));
}

TEST(SpecialTagTopCellItem, DescriptionTextLinksAndHeight) {
  struct Case {
    std::string description;
    std::string text;
    std::vector<std::string> links;  // "{location, length} url"
  };
  const std::vector<Case> cases = {
      {R"(五个字文本<a href="https://ruxi.example/a">九个字的链接文本</a>后面)",
       "五个字文本九个字的链接文本后面",
       {"{5, 8} https://ruxi.example/a"}},
      {R"(<a href="http://x.example/">开头</a>其余)", "开头其余", {"{0, 2} http://x.example/"}},
      {"\n  没有链接\n", "没有链接", {}},
      {"  \n ", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    auto tag = std::make_shared<QVTagItem>();
    tag->setTag(std::string("频道"));
    tag->setTagDescription(c.description);
    QVSpecialTagTopCellItem item;
    item.setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
    EXPECT_EQ(item.descriptionString(), c.text);
    std::vector<std::string> links;
    for (const auto& link : item.linkRanges())
      links.push_back("{" + std::to_string(link.range.location) + ", " + std::to_string(link.range.length) + "} " +
                      link.url);
    EXPECT_EQ(links, c.links);
    EXPECT_EQ(item.descriptionHeight() == 0, c.text.empty());
  }
}

// The grid's header rows in a forced order: whichever of the channel's
// information (which makes a channel hot) and the grid's first page (which
// replaces the rows) comes back first, the header is on top and the tab row
// right under it. The grid's own requests wait at the route meanwhile.
using TagGridHeaderRowsTest = testsupport::ScreenTest;

TEST_F(TagGridHeaderRowsTest, TheTabRowGoesUnderTheHeaderWhicheverReplyComesFirst) {
  api.routes.setFallback(testsupport::RouteReply{200, "{}", {}, true});
  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(std::string("频道"));
  auto header = std::make_shared<QVSpecialTagTopCellItem>();
  header->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  auto tabs = std::make_shared<QVViewPagerCellItem>();
  tabs->setRawObject(fnd::Value(fnd::Array{fnd::Value("最热"), fnd::Value("最新")}));
  auto grid = std::make_shared<QVTagHotFeedsViewController>();
  grid->setSpecialTagTopCellItem(header);
  grid->setViewPagerCellItem(tabs);
  grid->setTagItem(tag);
  host.open(grid);
  // Not known to be hot yet: the header, no tab row.
  ASSERT_FALSE(grid->rows().isEmpty());
  EXPECT_EQ(grid->rows().cellItemForRow(0), header);
  EXPECT_FALSE(grid->rows().containsCellItem(tabs));
  // The information after the first page: the header is in place, the tab row goes under it.
  tag->setHot(true);
  grid->insertHeaderRowsIfNeeded();
  EXPECT_EQ(grid->rows().cellItemForRow(0), header);
  EXPECT_EQ(grid->rows().cellItemForRow(1), tabs);
  // A first page after the information, which replaced every row: the same order.
  auto rows = grid->rows();
  rows.removeCellItem(header);
  rows.removeCellItem(tabs);
  grid->insertHeaderRowsIfNeeded();
  EXPECT_EQ(grid->rows().cellItemForRow(0), header);
  EXPECT_EQ(grid->rows().cellItemForRow(1), tabs);
  // Not hot again: the tab row goes, the header stays.
  tag->setHot(false);
  grid->insertHeaderRowsIfNeeded();
  EXPECT_EQ(grid->rows().cellItemForRow(0), header);
  EXPECT_FALSE(grid->rows().containsCellItem(tabs));
}

}  // namespace
