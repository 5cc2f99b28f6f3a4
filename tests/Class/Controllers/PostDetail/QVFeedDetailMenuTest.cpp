// The post screen's share sheet and operations menu against the local
// service: the entries by author, sound, the offline switch and the editor's
// channels; signed out an entry presents the login screen only; a report goes
// with its reason as text, a deletion tells the list below and closes, the
// editors' recommendation (with the dialog where a summary is allowed),
// withdrawal of a pinned post's recommendation (which unpins it too) each land
// in the service's tables with the HUD's success face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

using Item = RXShareActivityViewItem;

// The list below the post screen, which hears of a deleted post.
class DeletingList : public postdetailtest::HostScreen, public QVFeedDeleting {
 public:
  RUXI_CLASS(DeletingList, postdetailtest::HostScreen)
  void postItemDidDelete(const std::shared_ptr<QVPostItem>& post) override {
    // A null post is noted as "nil" and a post without an id as an empty string, so either one
    // fails a comparison with the expected id instead of passing unnoticed.
    deleted.push_back(post ? post->qvId().value_or("") : "nil");
  }
  // Kept in the order heard. The deletion test compares the whole vector with one id, so being
  // told twice of the same post fails it too.
  std::vector<std::string> deleted;
};

// The opener of a channel's post, told of the editors' operations.
class EditorOpener : public fnd::Object, public QVFeedDetailViewControllerDelegate {
 public:
  RUXI_CLASS(EditorOpener, fnd::Object)
  void qvFeedDetailViewControllerDelegateEditorOperation() override { ++operations; }
  int operations = 0;
};

// Changes the shared constants in place and makes an item only when none is set yet. The item
// outlives a single test, so whoever turns the switch on must see it turned off again; the
// fixture's destructor does that.
void setCacheOfflineConstant(bool on) {
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (!constants) {
    constants = std::make_shared<QVConstantItem>();
    WSQVUserSettings::getInstance()->setConstantItem(constants);
  }
  constants->setIos_cache_offline(on);
}

// Goes through the JSON the client's items are built from. The id and author are spliced in
// unescaped, so they must hold no quotes or backslashes. menuPost("p1", "a1", 20) gives a post p1
// by a1 whose sound has length 20; a length of 0 makes the silent post of the menu cases.
std::shared_ptr<QVPostItem> menuPost(const std::string& id, const std::string& author, int length) {
  auto dict = fnd::parseJson(R"({"id":")" + id + R"(","author":{"id":")" + author +
                             R"(","name":"作者"},"audio":{"url":"http://127.0.0.1:9/a/)" + id + R"(.mp3","length":)" +
                             std::to_string(length) + "}}");
  return QVRawItem::createWithDict<QVPostItem>(dict);
}

class QVFeedDetailMenuTest : public testsupport::ScreenTest {
 protected:
  // The clean-up sits in the destructor, which gtest runs after TearDown, so the service tests
  // built on this fixture get it as well. The player, account, constants and alerts are shared by
  // the whole process and would otherwise leak into the next test.
  ~QVFeedDetailMenuTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    testsupport::forgetSignedInAccount();
    setCacheOfflineConstant(false);
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
  }
  // Fills the shared account by hand, with no request. The person item carries the same id as the
  // account, so a post whose author is that id counts as the person's own in the menu.
  void signInAs(const std::string& uid) {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token"));
    account->setUid(uid);
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId(uid);
    account->setMyselfPersonItem(me);
  }
  // Writes two lists that must agree: the channel names, and an entry per channel saying whether a
  // summary is allowed. makeEditorOf({"晨读", "音乐"}, "音乐") makes both channels editable but allows a
  // summary in 音乐 alone. Each call replaces the lists of the one before, so an empty list takes
  // the editor's rights away.
  void makeEditorOf(const std::vector<std::string>& tags, const std::string& summaryTag = "") {
    fnd::Array names, infos;
    for (const auto& tag : tags) {
      names.push_back(fnd::Value(tag));
      infos.push_back(
          fnd::Value(fnd::Dictionary{{"name", fnd::Value(tag)}, {"summaryAllowed", fnd::Value(tag == summaryTag)}}));
    }
    WSQVAccountItem::getInstance()->setEditorTags(fnd::Value(names));
    WSQVAccountItem::getInstance()->setEditorInfoArray(fnd::Value(infos));
  }
  // The post is the only one in the screen's playlist. The tests pass fromType 2 for a screen
  // opened from the channel's own page and 0 for one opened elsewhere; together with referTag this
  // decides which editor entries the menu has.
  std::shared_ptr<QVFeedDetailViewController> screenFor(const std::shared_ptr<QVPostItem>& post,
                                                        std::optional<std::string> referTag = std::nullopt,
                                                        unsigned long fromType = 0) {
    auto screen = std::make_shared<QVFeedDetailViewController>();
    screen->setPostItem(post);
    screen->setPlaylistPostItems({post});
    screen->setReferTag(std::move(referTag));
    screen->setFromType(fromType);
    return screen;
  }
  // Post p1's screen, offline caching allowed, with its menu sheet pressed open (null when none shows).
  std::shared_ptr<RXShareActivityView> openPostMenuSheet() {
    // Must be on before the menu is built, because the cache entry is left out while the switch is
    // off and the sheet would then have no download control to test.
    setCacheOfflineConstant(true);
    auto screen = screenFor(menuPost("p1", "a1", 20));
    host.open(screen);
    host.settle();
    // Calls the handler behind the more button directly, so these tests do not depend on where the
    // button is drawn.
    screen->qvFeedDetailOperationViewMoreButtonPressed();
    // The condition is never true, so this simply lets the full half second pass for the sheet to
    // come up.
    host.waitFor([] { return false; }, 0.5);
    std::shared_ptr<RXShareActivityView> sheet;
    // The sheet is added to the navigation controller's view, not to the post screen's, so it is
    // looked for there by its type.
    for (const auto& v : host.navigationController()->view()->subviews())
      if (auto s = std::dynamic_pointer_cast<RXShareActivityView>(v)) sheet = s;
    return sheet;
  }
};

// ---- Over the local service ----------------------------------------------------------------------------------

class QVFeedDetailMenuServiceTest : public testsupport::ServiceScreenTest<8, 40, 50, QVFeedDetailMenuTest> {
 protected:
  // Signs the demo account in (ServiceScreenTest.h), its person item the own one; answers its id.
  std::string signInDemo(const std::string& mobile) {
    // Hides the base method of the same name. The person item is made only when the sign-in left
    // none, so one that is already there is kept.
    ServiceScreenTest::signInDemo(mobile);
    auto account = WSQVAccountItem::getInstance();
    if (!account->myselfPersonItem()) {
      auto me = std::make_shared<QVPersonItem>();
      me->setQvId(account->uid());
      account->setMyselfPersonItem(me);
    }
    return account->uid().value_or("");
  }
  // Picks the row of the visible action sheet with this title.
  bool pickSheetRow(const std::string& title) { return testsupport::tapActionSheetRow(host, title); }
};

}  // namespace

TEST_F(QVFeedDetailMenuTest, MenuEntriesFollowAuthorSoundSwitchAndTheEditorsChannels) {
  // One unopened screen serves all the cases: moreOperationType works out the entries afresh from
  // the post, tag and origin set just before each call.
  auto screen = screenFor(menuPost("p1", "a1", 20));
  struct Case {
    const char* name;
    std::string author;
    int length;
    bool cacheSwitch;
    std::vector<std::string> editorTags;
    std::optional<std::string> referTag;
    unsigned long fromType;
    bool toped;
    unsigned long expected;
  };
  // Reading the bits: 0x1 (cache) needs both sound and the switch, 0x2 is in each row, and 0x10
  // (report) gives way to 0x20 (delete) on an own post. An editor gets 0x80 (recommend), replaced
  // by 0x100 (withdraw) when the post is opened from an edited channel's own screen. There a
  // pinned post has 0x1000 where an unpinned one has 0x800. So the last row is 0x2 | 0x20 | 0x40 |
  // 0x100 | 0x1000.
  const std::vector<Case> cases = {
      {"someone else's post", "a1", 20, true, {}, std::nullopt, 0, false, 0x1 | 0x2 | 0x10},
      {"own post", "me", 20, true, {}, std::nullopt, 0, false, 0x1 | 0x2 | 0x20},
      {"silent post", "a1", 0, true, {}, std::nullopt, 0, false, 0x2 | 0x10},
      {"switch off", "a1", 20, false, {}, std::nullopt, 0, false, 0x2 | 0x10},
      {"channel not edited", "a1", 20, false, {"音乐"}, "旅行", 2, false, 0x2 | 0x10 | 0x80},
      {"edited, opened elsewhere", "a1", 20, false, {"音乐"}, "音乐", 0, false, 0x2 | 0x10 | 0x40 | 0x80},
      {"edited, from its screen", "a1", 20, false, {"音乐"}, "音乐", 2, false, 0x2 | 0x10 | 0x40 | 0x100 | 0x800},
      {"edited, pinned", "me", 20, false, {"音乐"}, "音乐", 2, true, 0x2 | 0x20 | 0x40 | 0x100 | 0x1000},
  };
  signInAs("me");
  for (const Case& c : cases) {
    // A new post for each case, so the pinned flag of one case cannot carry over to the next.
    auto post = menuPost("p1", c.author, c.length);
    post->setTagToped(c.toped);
    setCacheOfflineConstant(c.cacheSwitch);
    makeEditorOf(c.editorTags);
    screen->setPostItem(post);
    screen->setReferTag(c.referTag);
    screen->setFromType(c.fromType);
    EXPECT_EQ(screen->moreOperationType(), c.expected) << c.name;
  }
  // The sheet's order: cache, gift, delete before report, withdraw before recommend.
  auto item = std::make_shared<Item>(nullptr);
  item->setActivityType(1);
  // Delete and report never come together in the cases above; both are set here only to fix their
  // order. Five bits give five titles.
  item->setOperationType(0x1 | 0x10 | 0x20 | 0x80 | 0x100);
  std::vector<std::string> titles;
  for (const auto& e : item->opreationCCCellItems()) titles.push_back(e->titleName());
  EXPECT_EQ(titles, (std::vector<std::string>{"缓存", "删除", "举报", "取消推荐", "推荐"}));
  // The same item now answers for the share row. The titles must be cleared first, or the
  // operations' titles would still stand in front.
  item->setActivityType(0);
  titles.clear();
  for (const auto& e : item->shareCCCellItems()) titles.push_back(e->titleName());
  EXPECT_EQ(titles, (std::vector<std::string>{"微信好友", "微信朋友圈", "新浪微博", "QQ好友", "复制链接"}));
}

TEST_F(QVFeedDetailMenuTest, TheMenuSheetIsDrawnAndSignedOutAnEntryOnlyAsksForASignIn) {
  auto sheet = openPostMenuSheet();
  ASSERT_TRUE(sheet) << "the menu opens signed out";
  // The post is someone else's, has sound and the switch is on: 0x1 | 0x2 | 0x10, three entries.
  EXPECT_EQ(sheet->entryCells().size(), 3u) << "cache, gift, report";
  EXPECT_FALSE(sheet->shareTitleLabel());
  ASSERT_TRUE(sheet->downloadView());
  EXPECT_EQ(sheet->downloadView()->downloadLabel()->text(), "缓存");
  auto picture = host.render();
  picture.write("menu");
  // The white panel at the bottom over the dimmed screen; three coloured tiles in a centred row.
  EXPECT_TRUE(picture.isNear({187, 667 - 25}, 0xFFFFFF, 6)) << std::hex << picture.rgbaAt({187, 642});
  // Converting to a null view gives window coordinates, which are those of the rendered picture.
  const ui::Rect row = sheet->rowView()->convertRectToView(sheet->rowView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(row, [](uint32_t c) { return testsupport::pixels::isColourful(c); }), 500u);
  // The row takes 180 + 20 = 200 of the 375 points, which leaves 175, so the first entry starts at
  // 87.5.
  EXPECT_NEAR(sheet->entryCells().front()->frame().x(), (375 - 180 - 20) / 2.0, 1e-9) << "three entries centred";

  // Signed out: the login screen and nothing else (the report sheet never comes).
  host.driver().tapView(*sheet->entryCells()[2]);
  // A full second passes before looking, so that a report sheet arriving late would still be
  // caught.
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(host.navigationController()->presentedViewController());
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
}

TEST_F(QVFeedDetailMenuServiceTest, AReportGoesWithItsReasonAndADeletionClosesAndTellsTheListBelow) {
  const std::string me = signInDemo("13800000002");
  const std::string other = q1("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string theirs = q1("SELECT id FROM posts WHERE user_id=" + other + " AND deleted=0 LIMIT 1");
  const std::string mine = q1("SELECT id FROM posts WHERE user_id=" + me + " AND deleted=0 LIMIT 1");
  ASSERT_FALSE(theirs.empty());
  ASSERT_FALSE(mine.empty());

  // The list is opened first so that it lies under the post screens; it can hear of the deletion
  // only from there.
  auto list = host.open<DeletingList>();
  auto reported = screenFor(menuPost(theirs, other, 20));
  host.navigationController()->pushViewController(reported, false);
  host.settle();
  // Enters where a tap on the sheet's entry would, without opening the sheet.
  reported->rxShareActivityViewOperationItemPressWithType(Item::kOperationReport, reported->postItem());
  host.settle();
  ASSERT_TRUE(pickSheetRow("疑似侵权内容"));
  EXPECT_TRUE(testsupport::toastReads(host, "举报成功！会尽快处理"));
  // The table holds the reason as a number: the row 疑似侵权内容 is stored as 3.
  EXPECT_EQ(q1("SELECT reason FROM reports WHERE kind='post' AND target=" + theirs + " AND user_id=" + me), "3");
  // Takes the reported post's screen away, so that the list is directly below the next one.
  host.navigationController()->popViewController(false);
  host.settle();

  // Declared before the observer's token and therefore destroyed after it, as the callback writes
  // here by reference.
  std::vector<std::string> heard;
  auto token = fnd::NotificationCenter::defaultCenter().observe("kN_Post_Delete", [&heard](const fnd::Notification& n) {
    auto p = fnd::objectCast<QVPostItem>(n.object);
    heard.push_back(p ? p->qvId().value_or("") : "nil");
  });
  auto own = screenFor(menuPost(mine, me, 20));
  host.navigationController()->pushViewController(own, false);
  host.settle();
  EXPECT_TRUE(own->moreOperationType() & Item::kOperationDelete);
  // Pressing delete only asks. No request may start until 确定 is tapped, which the check after 取消
  // confirms.
  own->rxShareActivityViewOperationItemPressWithType(Item::kOperationDelete, own->postItem());
  EXPECT_TRUE(testsupport::alertSays(host, "", "确定删除吗？", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  EXPECT_EQ(own->menuRequestsRunning(), 0u) << "cancelling changes nothing";
  // Pressed again because 取消 has taken the first alert away.
  own->rxShareActivityViewOperationItemPressWithType(Item::kOperationDelete, own->postItem());
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  ASSERT_TRUE(host.waitFor([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{mine}));
  // The deletion is told in two ways, by the notification and by a call on the list below, and
  // each must come exactly once.
  EXPECT_EQ(list->deleted, (std::vector<std::string>{mine}));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(host.navigationController()->topViewController(), list) << "the screen went back";
  // The service keeps the deleted post's row and only marks it.
  EXPECT_EQ(q1("SELECT deleted FROM posts WHERE id=" + mine), "1");
}

TEST_F(QVFeedDetailMenuServiceTest, EditorsRecommendWithASummaryAndWithdrawingAPinnedPostUnpinsIt) {
  const std::string me = signInDemo("13800000001");
  const std::string tagId = q1("SELECT tag_id FROM tag_editors WHERE user_id=" + me + " LIMIT 1");
  ASSERT_FALSE(tagId.empty());
  const std::string tag = q1("SELECT name FROM tags WHERE id=" + tagId);
  const std::string post = q1("SELECT post_id FROM post_tags WHERE tag_id=" + tagId + " LIMIT 1");
  ASSERT_FALSE(post.empty()) << "a post of the edited channel";
  const std::string author = q1("SELECT user_id FROM posts WHERE id=" + post);
  // Set by hand, with no request for the editor info. The tag comes from the account's own
  // channels in the service's table, while 晨读 is a second channel without a summary, so the sheet
  // offers a real choice.
  makeEditorOf({"晨读", tag}, tag);

  // Recommend from elsewhere: the channel sheet, then the dialog (summaries allowed here).
  std::vector<int> recommended;
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      "RecommendSuccessed", [&recommended](const fnd::Notification&) { recommended.push_back(1); });
  auto screen = screenFor(menuPost(post, author, 20), tag, 0);
  host.open(screen);
  host.settle();
  screen->rxShareActivityViewOperationItemPressWithType(Item::kOperationRecommend, screen->postItem());
  host.settle();
  ASSERT_TRUE(pickSheetRow(tag));
  ASSERT_TRUE(screen->recommendAlertView()) << "the dialog for a channel that allows a summary";
  EXPECT_EQ(screen->selectedTag(), tag);
  EXPECT_TRUE(screen->recommendAlertView()->window());
  // Stands for the dialog's send button. The dialog must be gone on return, before the service has
  // answered.
  screen->qvRecommendAlertViewCommendButtonPressedWithTextViewText("好听");
  EXPECT_FALSE(screen->recommendAlertView());
  ASSERT_TRUE(host.waitFor([&] { return !recommended.empty(); }));
  EXPECT_TRUE(ui::ProgressHUD::isShowingSuccess());
  EXPECT_EQ(ui::ProgressHUD::status(), "推荐成功");
  EXPECT_EQ(q1("SELECT summary FROM tag_post_marks WHERE mark='hot' AND tag_id=" + tagId + " AND post_id=" + post),
            "好听");
  // Just past the 1.5 s the success face stays, so a face that is never dismissed is caught.
  host.waitFor([] { return false; }, 1.6);
  EXPECT_FALSE(ui::ProgressHUD::isVisible()) << "the success face goes after 1.5 s";

  // From the channel's own screen, a pinned post: withdrawing unpins it too.
  ASSERT_TRUE(
      service_->execute("INSERT OR REPLACE INTO tag_post_marks(tag_id, post_id, mark, user_id, summary,"
                        " create_time) VALUES(" +
                        tagId + "," + post + ",'top'," + me + ",'',0)"));
  auto opener = std::make_shared<EditorOpener>();
  auto pinned = menuPost(post, author, 20);
  // menuPost gives no pinned state, so the flag is set by hand to match the row just put in the
  // table.
  pinned->setTagToped(true);
  auto channel = screenFor(pinned, tag, 2);
  channel->setDelegate(opener);
  host.navigationController()->pushViewController(channel, false);
  host.settle();
  const unsigned long bits = channel->moreOperationType();
  EXPECT_TRUE(bits & Item::kOperationUnrecommend);
  EXPECT_TRUE(bits & Item::kOperationChannelUnpin);
  channel->rxShareActivityViewOperationItemPressWithType(Item::kOperationUnrecommend, pinned);
  // Checked without waiting: the post loses its pinned flag as soon as the entry is pressed, ahead
  // of the replies.
  EXPECT_FALSE(pinned->tagToped());
  ASSERT_TRUE(host.waitFor([&] { return channel->menuRequestsRunning() == 0; }));
  EXPECT_TRUE(channel->unRecommend());
  // One call for the unpin and one for the withdrawal's reply, so the count is read only after the
  // running requests have fallen to zero.
  EXPECT_EQ(opener->operations, 2) << "the unpin at once and the withdrawal's reply";
  // The post had two marks, 'hot' from the recommendation above and 'top' from the inserted row;
  // zero shows that both went.
  EXPECT_EQ(q1("SELECT COUNT(*) FROM tag_post_marks WHERE tag_id=" + tagId + " AND post_id=" + post), "0");
  EXPECT_TRUE(channel->moreOperationType() & Item::kOperationRecommend) << "recommend again after a withdrawal";
}

// The menu's cache entry follows only its own post's download: another post's
// finish and its own post's error leave the drawn control as it was.
TEST_F(QVFeedDetailMenuTest, TheCacheEntryIgnoresAnotherPostsDownloadFinishing) {
  auto sheet = openPostMenuSheet();
  ASSERT_TRUE(sheet && sheet->downloadView());
  const auto control = sheet->downloadView();
  const unsigned long initial = control->downloadState();
  const ui::Rect place = control->convertRectToView(control->bounds(), nullptr);
  // Reads the control's area point by point from a fresh picture. The area is measured once
  // beforehand, so both readings cover the same points and can be compared as whole vectors.
  auto drawn = [&] {
    auto picture = host.render();
    std::vector<uint32_t> pixels;
    for (double y = place.y(); y < place.maxY(); y += 1)
      for (double x = place.x(); x < place.maxX(); x += 1) pixels.push_back(picture.rgbaAt({x, y}));
    return pixels;
  };
  const auto before = drawn();
  auto notify = [](const char* name, const char* id) {
    auto record = std::make_shared<CachedPost>(CachedPost::entityDescription());
    record->setQvId(fnd::Value(id));
    fnd::Dictionary info;
    // The record travels in the info under the notification's own name as its key, and listeners
    // find the post's id through it.
    info.set(name, fnd::Value(std::static_pointer_cast<fnd::Object>(record)));
    fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
  };
  struct Case {
    const char* name;
    const char* id;
  };
  // The first case is a finish for a post other than p1, which must be told apart by id; the
  // second is p1's own error, which matches by id but must still change nothing.
  for (const Case& c : {Case{kQVCachedFileDownloadFinish, "p2"}, Case{kQVCachedFileDownloadError, "p1"}}) {
    SCOPED_TRACE(std::string(c.name) + " " + c.id);
    notify(c.name, c.id);
    host.settle();
    EXPECT_EQ(control->downloadState(), initial);
    // Pixels are compared as well as the state, because the drawing could change while the state
    // stays the same.
    EXPECT_EQ(drawn(), before) << "the control is drawn as it was";
  }
}
