// The post screen as a person trying the demo meets it at the local service,
// by taps and by what the window draws: the other demo account's song post
// shows the music service's button once the server constants are read, and a
// tap on it opens the music service's page; the demo account, an editor of a
// channel whose editors may add words, taps 推荐 in a post's menu, picks the
// channel, types its words into the dialog and sends them; the words are
// stored and the post's half-width tile on the channel's page draws the
// "小编语" badge. A send that is refused, whose connection breaks, that hangs
// or whose reply is malformed says so on the screen and shows no success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHalfSizeFeedView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailOperationView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/PostDetail/QVXiamiViewController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"
#include "Platform/Web/WebView.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/support/ServiceFront.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

class PostScreenOnTheDemo : public testsupport::ServiceScreenTest<8, 40, 50> {
 protected:
  void SetUp() override {
    ServiceScreenTest::SetUp();
    WSDownloadCache::getInstance()->reset();
    // The product's web pages are the local service's, as scripts/run has them.
    NSStringRUXI::setWebHost(serviceHost());
  }
  void TearDown() override {
    NSStringRUXI::setWebHost("");
    QVTFeedPlayer::getInstance()->resetForTesting();
    testsupport::forgetSignedInAccount();
    WSQVUserSettings::getInstance()->setConstantItem(nullptr);
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
  }
  static std::string serviceHost() { return "127.0.0.1:" + std::to_string(service_->httpPort()); }
  // The demo account signed in, its own person known as after a sign-in.
  void signIn(const std::string& mobile) {
    ASSERT_FALSE(signInDemo(mobile).empty());
    auto account = WSQVAccountItem::getInstance();
    if (!account->myselfPersonItem()) {
      auto me = std::make_shared<QVPersonItem>();
      me->setQvId(account->uid());
      account->setMyselfPersonItem(me);
    }
  }
  // A person's posts as the client reads them from the service, newest first.
  std::vector<std::shared_ptr<QVPostItem>> postsOf(const std::string& user) {
    auto model = std::make_shared<WSQVProfileTimelineRequestModel>();
    model->setUserId(user);
    model->load();
    EXPECT_TRUE(host.waitFor([&] { return !model->feedItems().empty(); })) << service_->log();
    std::vector<std::shared_ptr<QVPostItem>> out;
    for (const auto& item : model->feedItems())
      if (auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item); entry && entry->postItem())
        out.push_back(entry->postItem());
    return out;
  }
  std::shared_ptr<QVFeedDetailViewController> openPost(const std::shared_ptr<QVPostItem>& post) {
    auto screen = std::make_shared<QVFeedDetailViewController>();
    screen->setPostItem(post);
    screen->setPlaylistPostItems({post});
    host.open(screen);
    host.waitFor([] { return false; }, 1);
    host.finishAnimations();
    return screen;
  }
  // The post menu opened by a tap on the screen's more button.
  std::shared_ptr<RXShareActivityView> tapMoreButton(QVFeedDetailViewController& screen) {
    host.driver().tapView(*screen.operationView()->moreButton());
    host.finishAnimations();
    std::shared_ptr<RXShareActivityView> sheet;
    for (const auto& v : host.navigationController()->view()->subviews())
      if (auto s = std::dynamic_pointer_cast<RXShareActivityView>(v)) sheet = s;
    return sheet;
  }
  // The entry of the menu with this title, tapped; false when the menu has none.
  bool tapMenuEntry(RXShareActivityView& sheet, const std::string& title) {
    const auto entries = sheet.shareItem()->opreationCCCellItems();
    const auto cells = sheet.entryCells();
    for (size_t i = 0; i < entries.size() && i < cells.size(); ++i)
      if (entries[i]->titleName() == title) {
        host.driver().tapView(*cells[i]);
        host.finishAnimations();
        return true;
      }
    return false;
  }
  // The editor's recommendation up to its dialog: the post's screen, its menu's 推荐 and the channel, each
  // tapped; the dialog drawn over the screen. Null when a step did not show.
  std::shared_ptr<QVRecommendAlertView> openRecommendDialog(const std::shared_ptr<QVFeedDetailViewController>& screen,
                                                            const std::string& tag) {
    auto sheet = tapMoreButton(*screen);
    EXPECT_TRUE(sheet) << "the menu opens";
    if (!sheet) return nullptr;
    EXPECT_TRUE(tapMenuEntry(*sheet, "推荐")) << "an editor's menu offers 推荐";
    EXPECT_TRUE(testsupport::tapActionSheetRow(host, tag)) << "the editor's channels are offered";
    host.finishAnimations();
    auto dialog = screen->recommendAlertView();
    EXPECT_TRUE(dialog) << "the dialog of a channel whose editors may add words";
    if (!dialog) return nullptr;
    // Drawn over the screen: the dimmed screen around a light panel, its two buttons' titles drawn whole.
    auto picture = host.render();
    const ui::Rect panel = dialog->panelView()->convertRectToView(dialog->panelView()->bounds(), nullptr);
    EXPECT_GT(picture.countWhere(panel, [](uint32_t c) { return testsupport::pixels::red(c) >= 245; }),
              static_cast<size_t>(panel.width() * panel.height() / 2))
        << "the panel is light";
    EXPECT_LT(testsupport::pixels::red(picture.rgbaAt({5, 5})), 140) << "the screen dimmed around it";
    EXPECT_TRUE(testsupport::titleDrawnWhole(host, *dialog->commendButton()));
    EXPECT_TRUE(testsupport::titleDrawnWhole(host, *dialog->cancelButton()));
    return dialog;
  }
};

// The demo's song post (the other demo account's newest, playing a song of the music service) with the
// service's constants read as the program reads them at its start: the music service's button is drawn on
// the post's picture, and a tap on it opens the music service's page, which loads the service's "/xm".
TEST_F(PostScreenOnTheDemo, TheSongPostShowsTheMusicServiceButtonAndATapOpensItsPage) {
  signIn("13800000001");
  QVDataHelper::getInstance()->checkConstants();
  ASSERT_TRUE(host.waitFor([] {
    auto constants = WSQVUserSettings::sharedConstantItem();
    return constants && constants->xm();
  })) << "the service's constants turn the music service on";
  const std::string songPost =
      q1("SELECT id FROM posts WHERE user_id=1002 AND xiami_song_id IS NOT NULL AND deleted=0");
  ASSERT_FALSE(songPost.empty()) << "the demo holds a song post";
  auto posts = postsOf("1002");
  ASSERT_FALSE(posts.empty());
  ASSERT_EQ(posts.front()->qvId(), songPost) << "the other demo account's newest post";
  auto screen = openPost(posts.front());
  auto button = screen->xiamiButton();
  ASSERT_FALSE(button->isHidden());
  // Drawn: the button's picture on the post's photograph, where it stands.
  auto picture = host.render();
  picture.write("song-post");
  const ui::Rect place = button->convertRectToView(button->bounds(), nullptr);
  ASSERT_GT(place.width(), 10);
  const ui::ImageRef look = button->imageForState(ui::ControlState::Normal);
  ASSERT_TRUE(look);
  button->setHidden(true);
  auto without = host.render();
  button->setHidden(false);
  size_t changed = 0;
  for (double y = place.y(); y < place.maxY(); y += 1)
    for (double x = place.x(); x < place.maxX(); x += 1)
      if (picture.rgbaAt({x, y}) != without.rgbaAt({x, y})) ++changed;
  EXPECT_GT(changed, static_cast<size_t>(place.width() * place.height() / 4)) << "the button is drawn";

  host.driver().tapView(*button);
  std::shared_ptr<QVXiamiViewController> page;
  ASSERT_TRUE(host.waitFor([&] {
    page = std::dynamic_pointer_cast<QVXiamiViewController>(screen->navigationController()->topViewController());
    return page && page->webView() && !page->webView()->isLoading() && !page->webView()->pageURL().empty();
  }));
  host.finishAnimations();
  EXPECT_NE(page->webView()->pageURL().find(serviceHost() + "/xm"), std::string::npos) << page->webView()->pageURL();
  auto shown = host.render();
  shown.write("music-service-page");
  EXPECT_GT(shown.countWhere({0, 64, 375, 200}, [](uint32_t c) { return testsupport::pixels::red(c) < 120; }), 100u)
      << "the page's text under the bar";
}

// The editor's recommendation with words, as a person makes it: the words are stored with the recommendation
// and the channel's page draws the "小编语" badge on the post's tile, its description the words.
TEST_F(PostScreenOnTheDemo, AnEditorsWordsAreStoredAndTheChannelsTileDrawsTheBadge) {
  signIn("13800000001");
  const std::string tagId = q1("SELECT tag_id FROM tag_editors WHERE user_id=1001 ORDER BY tag_id LIMIT 1");
  ASSERT_FALSE(tagId.empty());
  const std::string tag = q1("SELECT name FROM tags WHERE id=" + tagId);
  QVUnreadCounters::getInstance()->refreshEditorInfo();
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->canEditWithTag(tag); }))
      << "the service's editor info allows words in " << tag;
  const std::string postId = q1("SELECT MAX(post_id) FROM post_tags WHERE tag_id=" + tagId +
                                " AND post_id IN (SELECT id FROM posts WHERE deleted=0 AND user_id<>1001)");
  ASSERT_FALSE(postId.empty());
  ASSERT_TRUE(service_->execute("DELETE FROM tag_post_marks WHERE post_id=" + postId));
  const std::string author = q1("SELECT user_id FROM posts WHERE id=" + postId);
  std::shared_ptr<QVPostItem> post;
  for (const auto& p : postsOf(author))
    if (p->qvId() == postId) post = p;
  ASSERT_TRUE(post) << "the author's posts list it";

  auto screen = openPost(post);
  auto dialog = openRecommendDialog(screen, tag);
  ASSERT_TRUE(dialog);
  host.render().write("recommend-dialog");
  const std::string words = "湖边的早晨真好听";
  ASSERT_TRUE(host.driver().typeText(words));
  host.settle();
  EXPECT_EQ(dialog->frontTextView()->text(), words);
  EXPECT_TRUE(dialog->backTextView()->isHidden() || dialog->backTextView()->alpha() < 0.01) << "the hint goes";
  host.driver().tapView(*dialog->commendButton());
  EXPECT_FALSE(dialog->window()) << "the dialog goes";
  ASSERT_TRUE(host.waitFor([] { return ui::ProgressHUD::isShowingSuccess(); }));
  host.finishAnimations(2);
  EXPECT_TRUE(testsupport::labelShows(host, *ui::ProgressHUD::shared()->statusLabel(), "推荐成功"));
  EXPECT_EQ(q1("SELECT summary FROM tag_post_marks WHERE mark='hot' AND tag_id=" + tagId + " AND post_id=" + postId),
            words);
  host.waitFor([] { return false; }, 2);

  // The channel's page: the post's tile draws the badge and the words after it.
  auto channel = QVNewTagFeatureViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(tag));
  host.navigationController()->pushViewController(channel, false);
  std::shared_ptr<QVHalfSizeFeedView> tile;
  ASSERT_TRUE(host.waitFor([&] {
    for (const auto& cell : channel->tableView()->visibleCells()) {
      auto half = std::dynamic_pointer_cast<QVHalfFeedCell>(cell);
      auto row = half ? std::dynamic_pointer_cast<QVHalfFeedCellItem>(half->cellItem()) : nullptr;
      if (!row) continue;
      const auto& entries = row->entries();
      if (!entries.empty() && entries.front()->postItem() && entries.front()->postItem()->qvId() == postId)
        tile = half->leftView();
      if (entries.size() > 1 && entries.back()->postItem() && entries.back()->postItem()->qvId() == postId)
        tile = half->rightView();
    }
    return tile != nullptr;
  })) << "the post's tile is on the channel's page";
  host.waitFor([] { return false; }, 1);
  host.finishAnimations();
  auto badge = tile->editorRecommendButton();
  ASSERT_FALSE(badge->isHidden());
  host.render().write("channel-tile-badge");
  EXPECT_TRUE(testsupport::titleDrawnWhole(host, *badge)) << "小编语 drawn on the tile";
  EXPECT_EQ(badge->titleForState(ui::ControlState::Normal), "小编语");
  EXPECT_TRUE(testsupport::labelShows(host, *tile->descriptionLabel(), "             " + words));
}

// Each way the recommendation's reply can fail to come as it should: the screen says so with a toast, no
// success is shown, and the service holds the words only where it acted.
TEST_F(PostScreenOnTheDemo, ARecommendationThatFailsHangsOrComesBackMalformedSaysSo) {
  signIn("13800000001");
  const std::string tagId = q1("SELECT tag_id FROM tag_editors WHERE user_id=1001 ORDER BY tag_id LIMIT 1");
  const std::string tag = q1("SELECT name FROM tags WHERE id=" + tagId);
  QVUnreadCounters::getInstance()->refreshEditorInfo();
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->canEditWithTag(tag); }));
  const std::string postId = q1("SELECT MIN(post_id) FROM post_tags WHERE tag_id=" + tagId +
                                " AND post_id IN (SELECT id FROM posts WHERE deleted=0 AND user_id<>1001)");
  ASSERT_FALSE(postId.empty());
  const std::string author = q1("SELECT user_id FROM posts WHERE id=" + postId);
  std::shared_ptr<QVPostItem> post;
  for (const auto& p : postsOf(author))
    if (p->qvId() == postId) post = p;
  ASSERT_TRUE(post);
  constexpr const char* kHotPath = "/api/v2/tag/user/post/hot";
  constexpr double kPastTheTimeOut = 20;  // the requests' 10 s, 1.5 times for a body, and some
  using Fault = testsupport::ServiceFront::Fault;
  struct Case {
    const char* name;
    Fault fault;
    std::optional<testsupport::ReplyFault> reply;  // the front's own reply instead of the service's
    bool removedFromChannel;                       // another editor took the post out of the channel meanwhile
    bool stored;
    const char* shown;
  };
  const Case cases[] = {
      {"refused by the service", Fault::kNone, std::nullopt, true, false, "作品不在该频道"},
      {"server error", Fault::kNone, testsupport::ReplyFault::kServerError, false, false, "Internal Server Error"},
      {"connection lost before the service", Fault::kResetBeforeService, std::nullopt, false, false,
       "网络连接超时\n请稍后重试"},
      {"hangs", Fault::kNone, testsupport::ReplyFault::kHang, false, false, "网络连接超时\n请稍后重试"},
      {"not JSON, stored by the service", Fault::kNotJsonAfterService, std::nullopt, false, true,
       "服务器出错了\n请将错误反馈给我们"},
      {"empty body", Fault::kNone, testsupport::ReplyFault::kEmptyBody, false, false,
       "服务器出错了\n请将错误反馈给我们"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(service_->execute("DELETE FROM tag_post_marks WHERE post_id=" + postId));
    testsupport::ServiceFront front(service_->httpPort());
    if (c.reply)
      front.setReply("POST", kHotPath, testsupport::faulty(*c.reply));
    else
      front.setFault("POST", kHotPath, c.fault);
    setWSURLStringHost(front.host());
    auto screen = openPost(post);
    auto dialog = openRecommendDialog(screen, tag);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(host.driver().typeText("好听"));
    if (c.removedFromChannel) {
      ASSERT_TRUE(service_->execute("DELETE FROM post_tags WHERE tag_id=" + tagId + " AND post_id=" + postId));
    }
    host.driver().tapView(*dialog->commendButton());
    ASSERT_TRUE(host.waitFor([&] { return front.received(kHotPath) == 1; }));
    if (c.reply == testsupport::ReplyFault::kHang) {
      host.settle();
      EXPECT_EQ(screen->menuRequestsRunning(), 1u) << "no answer yet";
      time.clock().advanceBy(kPastTheTimeOut);
    }
    ASSERT_TRUE(host.waitFor([&] { return screen->menuRequestsRunning() == 0; }));
    ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "the failure is drawn";
    EXPECT_TRUE(testsupport::toastShows(host, c.shown)) << testsupport::toastText();
    host.render().write(std::string("recommend-") + std::to_string(&c - cases));
    EXPECT_FALSE(ui::ProgressHUD::isShowingSuccess()) << "no success shown";
    EXPECT_EQ(q1("SELECT COUNT(*) FROM tag_post_marks WHERE mark='hot' AND post_id=" + postId), c.stored ? "1" : "0");
    testsupport::toastsDone();
    if (c.removedFromChannel) {
      ASSERT_TRUE(
          service_->execute("INSERT OR IGNORE INTO post_tags(post_id, tag_id) VALUES(" + postId + "," + tagId + ")"));
    }
    front.release();
    host.navigationController()->popToRootViewController(false);
    host.settle();
  }
  setWSURLStringHost(serviceHost());
}

}  // namespace
