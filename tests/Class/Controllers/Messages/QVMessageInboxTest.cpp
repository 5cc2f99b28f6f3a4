// The inbox against the loopback API: the first tab chosen by the counts and
// the latest type, the badges ("+5", "99+", hidden at 0), the tab taps that
// pull a list down; the notifications (the fourteen kinds as a table: second
// line, height, thumbnail, what a tap opens; unknown kinds dropped, "LIKE" a
// like; an unread tap lowering the count; swipe delete), the conversations
// (name only without a latest message, the dot until opened, deleting an
// unread one reloading the counters, the empty text, reloading on a change),
// the failed first page and the chat permission; drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumInfoViewController.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Messages/QVMessageCell.h"
#include "Class/Controllers/Messages/QVMessageCellItem.h"
#include "Class/Controllers/Messages/QVMessageRootViewController.h"
#include "Class/Controllers/Messages/QVNotificationMessageListViewController.h"
#include "Class/Controllers/Messages/QVPMSessionCell.h"
#include "Class/Controllers/Messages/QVPMSessionCellItem.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPMSettingsViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageListViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace inboxtest {

// Matched as text against the requests the API received: requestsTo() with one of these paths
// gives the running total from which the reload checks take their baseline.
constexpr const char* kNoticesPath = "/api/v2/message";
constexpr const char* kSessionsPath = "/api/v2/inbox/sessions";
constexpr const char* kCountPath = "/api/v1/countEx";

// Wraps a reply the way the service does, with the outcome in "meta" and the payload in
// "response". The argument is pasted in unescaped, so it must already be valid JSON: counts(3, 2)
// ends in "response":{"message":3,"pm":2}}.
std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}
std::string counts(int message, int pm) {
  return envelope(R"({"message":)" + std::to_string(message) + R"(,"pm":)" + std::to_string(pm) + "}");
}
// The caller joins several entries with commas itself. An empty string gives "list":[], a
// successful page with no rows, which is a different case from the failed page tested further
// down.
std::string notices(const std::string& entries, bool more = false) {
  return envelope(R"({"msgs":{"list":[)" + entries + R"(],"hasMore":)" + (more ? "true" : "false") + "}}");
}
std::string sessions(const std::string& entries) {
  return envelope(R"({"sessions":{"list":[)" + entries + R"(],"hasMore":false}})");
}
// One notification entry of the type word, sent by u7 ("阿七").
std::string notice(int id, const std::string& type, const std::string& extra = "", bool unread = false) {
  // The id goes out as a string, as in "id":"1". The extra text is raw JSON members without a
  // leading comma; the comma is put in only when there is something to add, so a notice with no
  // extras stays valid JSON.
  return R"({"id":")" + std::to_string(id) + R"(","type":")" + type +
         R"(","sender":{"id":"u7","name":"阿七"},"createTime":1700000000000,"unread":)" + (unread ? "true" : "false") +
         (extra.empty() ? "" : "," + extra) + "}";
}
// The picture address names port 1 of the local machine and not the loopback API, so tests that
// use this post look at whether the thumbnail is shown or hidden and not at what it depicts.
constexpr const char* kPost = R"("post":{"id":"p1","imageUrl":"http://127.0.0.1:1/p1.jpg"})";

// Shared ground of the inbox tests. A test routes the replies for both lists, calls setCounts, and
// only then opens the inbox, because opening reads the counters and starts loading. The counters,
// the download cache, the alert centre and the data helper are singletons that outlive a test, so
// their state has to be set or cleared explicitly.
class QVMessageInboxTest : public testsupport::ScreenTest {
 protected:
  // gtest builds a new fixture object for each test but the singletons live as long as the
  // process. Without these resets a cached reply or a leftover alert from one test could decide
  // the result of the next.
  QVMessageInboxTest() {
    messagestest::signInAs("me", "我");
    WSDownloadCache::getInstance()->reset();
    TZAlertCenter::resetForTesting();
    QVDataHelper::getInstance()->resetForTesting();
  }
  // Runs before the base class is torn down, so host and api still exist while the helper is reset
  // and the user signed out.
  ~QVMessageInboxTest() override {
    QVDataHelper::getInstance()->resetForTesting();
    messagestest::signOut();
  }
  // Puts the same numbers in two places: the live counters, which the inbox reads to choose its
  // first tab, and the routed reply, so that a counters request answered later does not overwrite
  // them with something else. The latest type is set only locally, as the reply has no field for
  // it. Call it before openInbox().
  void setCounts(int message, int pm, uint64_t latest) {
    auto counters = QVUnreadCounters::getInstance();
    counters->setMessageCount(static_cast<uint64_t>(message));
    counters->setPmCount(static_cast<uint64_t>(pm));
    counters->setLatestMessageType(latest);
    api.route("GET", kCountPath, counts(message, pm));
  }
  // Each call builds a new controller, so the choice of the first tab is made afresh from the
  // counters as they stand at that moment.
  std::shared_ptr<QVMessageRootViewController> openInbox() {
    auto inbox = std::make_shared<QVMessageRootViewController>();
    host.open(inbox);
    return inbox;
  }
  // Index 0 holds the notifications list and index 1 the conversations list. Asking for the wrong
  // class at an index gives a null pointer from the cast, not a mistyped object.
  template <class List>
  std::shared_ptr<List> child(const QVMessageRootViewController& inbox, long index) {
    return std::dynamic_pointer_cast<List>(inbox.viewControllerForIndex(index));
  }
  // Looks at the host's own navigation controller. Tests that install another root controller have
  // to ask that one instead.
  std::shared_ptr<ui::ViewController> top() const { return host.navigationController()->topViewController(); }
  // Gives the button titles in index order, the same index chooseActionSheetButton takes. With no
  // sheet, or more than one, the result is empty, so comparing it with the expected titles also
  // proves that exactly one sheet is up.
  static std::vector<std::string> sheetTitles() {
    std::vector<std::string> titles;
    auto sheets = ui::ActionSheet::visibleSheets();
    if (sheets.size() != 1) return titles;
    for (long i = 0; i < sheets[0]->numberOfButtons(); ++i) titles.push_back(sheets[0]->buttonTitleAtIndex(i));
    return titles;
  }
};

// Each row sets the two counts and the latest type, opens an inbox and checks both the tab and
// what is left of the latest type. With 3 notifications and 2 chats the latest type 1 does not
// win: tab 0 is shown and the type becomes 2, the value for none.
TEST_F(QVMessageInboxTest, FirstTabByCountsAndLatestType) {
  struct Case {
    int message, pm;
    uint64_t latest;
    long tab;
    uint64_t latestAfter;
  } cases[] = {
      {3, 2, 1, 0, 2},  // both counts: notifications, and no latest type any more
      {0, 2, 1, 1, 2},  // only chats, latest chats: chats
      {4, 0, 0, 0, 0},  // only notifications: they stay the latest
      {0, 0, 2, 0, 2},  // none: the pager's first child
  };
  api.route("GET", kNoticesPath, notices(""));
  api.route("GET", kSessionsPath, sessions(""));
  // All cases run in one fixture, so setCounts has to replace both the counters and the routed
  // reply before every new inbox. The streamed numbers tell which row failed.
  for (const auto& c : cases) {
    setCounts(c.message, c.pm, c.latest);
    auto inbox = openInbox();
    EXPECT_EQ(inbox->currentViewControllerIndex(), c.tab) << c.message << "/" << c.pm << "/" << c.latest;
    EXPECT_EQ(inbox->type(), static_cast<uint64_t>(c.tab));
    // Read after opening, since it is opening the inbox that changes the latest type. Only the
    // notifications-only row keeps its own value, 0.
    EXPECT_EQ(QVUnreadCounters::getInstance()->latestMessageType(), c.latestAfter) << c.message << "/" << c.pm;
    EXPECT_EQ(inbox->title(), "消息");
  }
}

// The notifications rest with their pull-down arrow behind the translucent
// two-tab strip: the strip draws the same with or without the arrow.
TEST_F(QVMessageInboxTest, TheStripShowsNoPullArrowThroughIt) {
  // With no counts and no latest type the inbox starts on the notifications, the list whose arrow
  // is looked at here.
  setCounts(0, 0, QVMessageRootViewController::kTypeNone);
  api.route("GET", kNoticesPath, notices(notice(1, "like", kPost)));
  api.route("GET", kSessionsPath, sessions(""));
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  ASSERT_TRUE(list);
  // The request has to be finished and not merely sent: a list that is still loading may hold its
  // header in another position than at rest.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kNoticesPath) >= 1 && !list->requestModel()->inProgress(); }));
  // The two pictures below are compared pixel by pixel, so nothing may still be moving between
  // them.
  ASSERT_TRUE(host.finishAnimations());
  const auto& arrow = list->tableView()->headerView()->arrowImage();
  // Converting to a null view gives window coordinates, the ones the rendered picture is cut by.
  const ui::Rect strip = inbox->viewPager()->convertRectToView(inbox->viewPager()->bounds(), nullptr);
  // Guards the test itself. If the arrow did not lie behind the strip, hiding it could not change
  // the strip's pixels and the comparison below would pass without proving anything.
  ASSERT_TRUE(arrow->convertRectToView(arrow->bounds(), nullptr).intersects(strip))
      << "the arrow rests behind the strip";
  const auto shown = host.render().pixelsIn(strip);
  arrow->setHidden(true);
  host.settle();
  // An exact match with no tolerance: even a faint trace of the arrow through the translucent
  // strip makes the two pictures differ.
  EXPECT_TRUE(shown == host.render().pixelsIn(strip)) << "the pull arrow shows through the strip";
  arrow->setHidden(false);
}

// Covers the badge text, its place and its colour. The first badge starts at 5 and the second at
// 0, so one inbox shows both the visible and the hidden state before the chat count is raised.
TEST_F(QVMessageInboxTest, BadgesReadPlusNAnd99PlusAndHideAtZero) {
  api.route("GET", kNoticesPath, notices(""));
  api.route("GET", kSessionsPath, sessions(""));
  setCounts(5, 0, 0);
  auto inbox = openInbox();
  ASSERT_EQ(inbox->badgeViews().size(), 2u);
  EXPECT_EQ(inbox->badgeViews()[0]->badgeString(), "+5");
  EXPECT_FALSE(inbox->badgeViews()[0]->isHidden());
  EXPECT_TRUE(inbox->badgeViews()[1]->isHidden());
  const double w = inbox->viewPager()->bounds().width();
  // The badge sits 60 in from the right end of the pager. With a pager 375 wide that is x = 315;
  // the first badge is looked for below in the 60 before the middle, from 127.5.
  EXPECT_EQ(inbox->badgeViews()[1]->frame().x(), w - 60);
  // The hub's counter notification updates the badges.
  QVUnreadCounters::getInstance()->setPmCount(120);
  // 120 is past two digits, so the text is capped and the plus moves behind the number. The host
  // is not run between the setter and this check, so the badge has to change within the
  // notification itself.
  EXPECT_EQ(inbox->badgeViews()[1]->badgeString(), "99+");
  EXPECT_FALSE(inbox->badgeViews()[1]->isHidden());
  host.settle();
  auto picture = host.render();
  picture.write("badges");
  // The tab strip's titles and the red "+5" and "99+" on it.
  const ui::Rect strip = inbox->viewPager()->convertRectToView(inbox->viewPager()->bounds(), nullptr);
  // Strong red with little green and blue. White, grey and black fail the test because their three
  // channels are about equal, so the strip's background and neutral lettering are not counted.
  auto red = [](uint32_t p) {
    return testsupport::pixels::red(p) > 170 && testsupport::pixels::green(p) < 110 &&
           testsupport::pixels::blue(p) < 110;
  };
  // Each area is the last 60 of one half of the strip, its full height, so a badge drawn on the
  // wrong tab leaves one of the two counts too low.
  EXPECT_GT(picture.countWhere({strip.x() + w / 2 - 60, strip.y(), 60, strip.height()}, red), 20u);
  EXPECT_GT(picture.countWhere({strip.x() + w - 60, strip.y(), 60, strip.height()}, red), 20u);
}

// Calls the pager's delegate method directly in place of taps and counts the requests that follow.
// Each baseline is taken from the API instead of being assumed, so the number of loads made while
// opening does not matter.
TEST_F(QVMessageInboxTest, TabTapsPullDownOnlyWhenThereIsSomethingNew) {
  api.route("GET", kNoticesPath, notices(notice(1, "like", kPost)));
  api.route("GET", kSessionsPath, sessions(""));
  setCounts(0, 0, 2);
  auto inbox = openInbox();
  auto notes = child<QVNotificationMessageListViewController>(*inbox, 0);
  // Waiting for rows as well as for the request makes sure the first load is over; a refresh asked
  // for during it could not be told apart from it.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kNoticesPath) >= 1 && notes->rows().cellItemsCount() > 0; }));
  const size_t asked = api.requestsTo(kNoticesPath);
  // The shown tab again: a pulled refresh.
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 0);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kNoticesPath) == asked + 1; }));
  // The other tab the first time: it loads itself (no pulled refresh of an undisplayed list).
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 1);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSessionsPath) >= 1; }));
  // A condition that never holds runs the host for a fixed time. Its result is ignored on purpose:
  // the point is to let late requests arrive before the baseline is taken.
  host.waitFor([] { return false; }, 1);
  const size_t sessionsAsked = api.requestsTo(kSessionsPath);
  // Back and forth with no new chats: no reload; with a new chat count: a pulled refresh.
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 0);
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 1);
  host.waitFor([] { return false; }, 1);
  // That something was not requested cannot be waited for, so the host is run for a while first
  // and the total must then be unchanged.
  EXPECT_EQ(api.requestsTo(kSessionsPath), sessionsAsked);
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 0);
  // The route changes before the counter does. Should the counters be read again in between, the
  // reply says 2 as well and does not set the count back to 0.
  api.route("GET", kCountPath, counts(0, 2));
  QVUnreadCounters::getInstance()->setPmCount(2);
  inbox->viewPagerDidChangeTabToIndex(*inbox->viewPager(), 1);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSessionsPath) == sessionsAsked + 1; }));
  // The inbox has taken over the count it refreshed for, which is what the next count will be
  // measured against.
  EXPECT_EQ(inbox->lastPMCount(), 2u);
}

// One reply carries every kind once, so the rows can be checked by their position in the table.
TEST_F(QVMessageInboxTest, NotificationKindsAsATable) {
  struct Kind {
    const char* word;
    std::string extra;
    // No value means the row has no second line at all, which the comparison keeps apart from an
    // empty string.
    std::optional<std::string> second;
    bool thumbnail;
  };
  // People named in "at" replace the usual second line of a comment: their names are joined with a
  // comma and a space behind the reply word.
  const std::string at = R"("comment":"说得好","at":[{"id":"u8","name":"小八"},{"id":"u9","name":"小九"}])";
  // The order is part of the check: entry i must come back as type i + 1, so "textcomment" is 1
  // and "photoDraftCreate" is 14. An entry put in the middle would shift the expected type of all
  // that follow.
  const std::vector<Kind> kinds = {
      {"textcomment", std::string(kPost) + "," + at, "回复 小八, 小九", true},
      {"audiocomment", std::string(kPost) + R"(,"comment":"","audio":{"url":"http://127.0.0.1:1/a.m4a","length":12})",
       std::nullopt, true},
      {"recommend", kPost, "推荐了你的Ruxi到#我要上热门", true},
      {"LIKE", kPost, "很喜欢你的Ruxi", true},
      {"at", kPost, "在一条Ruxi中@了你", true},
      {"tag", std::string(kPost) + R"(,"tag":"旅行")", "为你的Ruxi添加了话题 #旅行", true},
      {"blockpostontag", std::string(kPost) + R"(,"tag":"旅行")", "矮油！这条Ruxi与 #旅行 不太搭哦！小Ru帮你屏蔽啦",
       true},
      {"plaintext", R"("comment":"系统维护通知")", "系统维护通知", false},
      {"AlbumPostAdd", std::string(kPost) + R"(,"album":{"id":"a1","title":"夏天"})",
       "Hi，我收藏了你的Ruxi到专辑: 夏天", true},
      {"AlbumLike", R"("album":{"id":"a1","title":"夏天"})", "喜欢了你的专辑", false},
      {"PostHotTagRecommend", std::string(kPost) + R"(,"tag":"旅行")", "推荐了你的Ruxi到#旅行", true},
      {"giftsend", R"("count":3,"gift":{"id":"g1","name":"玫瑰"})", "刚刚给你送了  3个玫瑰", true},
      {"giftReceive", R"("gift":{"id":"g1","name":"玫瑰"})", "已收到你送的礼物:)", true},
      {"photoDraftCreate", kPost, "你收到了小伙伴完成的一起拍。", true},
  };
  // Builds the list with ids counting up from 1 and a comma before each entry but the first.
  std::string entries;
  int id = 1;
  for (const auto& k : kinds) {
    if (!entries.empty()) entries += ",";
    entries += notice(id++, k.word, k.extra);
  }
  // A kind outside the table, sent with a post so that only its type word can be the reason for
  // dropping it. Fifteen entries go out and fourteen rows are expected.
  entries += "," + notice(99, "somethingnew", kPost);
  api.route("GET", kNoticesPath, notices(entries));
  api.route("GET", kSessionsPath, sessions(""));
  setCounts(0, 0, 2);
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  // Waits for the exact number. If the unknown kind were kept there would be fifteen rows and the
  // wait would fail.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == kinds.size(); }));
  auto messages = list->rows().objectsOfClass<QVMessageItem>();
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Takes the i-th row to be the i-th message, which holds only while the table has no other
    // rows above the messages.
    auto row = std::dynamic_pointer_cast<QVMessageCellItem>(list->rows().cellItemForRow(i));
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->messageItem()->type(), static_cast<int32_t>(i + 1)) << kinds[i].word;
    EXPECT_EQ(row->atPersonsString(), kinds[i].second) << kinds[i].word;
    EXPECT_GE(row->cellHeight(), 75) << kinds[i].word;
    // The height is the two text heights plus 30, but at least 75. Texts of 20 and 18 give 68 and
    // so 75; texts of 40 and 18 give 88.
    EXPECT_DOUBLE_EQ(row->cellHeight(), std::max(75.0, row->commentHeight() + row->atPersonHeight() + 30));
  }
  // The first lines: a comment with its text, the others the name alone.
  auto first = std::dynamic_pointer_cast<QVMessageCellItem>(list->rows().cellItemForRow(0));
  // A comment's first line is the sender's name, a colon and the text. The like below has no text,
  // so its line ends after the name.
  EXPECT_EQ(first->messageString(), "阿七: 说得好");
  auto like = std::dynamic_pointer_cast<QVMessageCellItem>(list->rows().cellItemForRow(3));
  EXPECT_EQ(like->messageString(), "阿七");
  // Cells as drawn: thumbnails where there is a post or a gift, none for plain texts.
  host.settle();
  for (size_t i = 0; i < 6; ++i) {
    // Cells belong to rows the table has built; a row without one is passed over, so this loop
    // checks drawing only where there is a cell.
    auto cell = std::dynamic_pointer_cast<QVMessageCell>(list->rows().cellItemForRow(i)->cell());
    if (!cell) continue;
    EXPECT_EQ(!cell->postTinyView()->isHidden(), kinds[i].thumbnail) << kinds[i].word;
    // Only row 1, the voice comment, shows the voice button.
    EXPECT_EQ(cell->audioCommentButton()->isHidden(), i != 1) << kinds[i].word;
  }
  auto picture = host.render();
  picture.write("notifications");
  // Names in the rows and the thumbnails' borders at the right.
  EXPECT_GT(picture.countWhere({60, 110, 120, 40}, [](uint32_t p) { return testsupport::pixels::red(p) < 120; }), 30u);
}

// Walks through four rows of one list, going back to the inbox after each of the first three so
// that top() shows what the next tap opened.
TEST_F(QVMessageInboxTest, NotificationTapsOpenWhatTheyAreAbout) {
  api.route(
      "GET", kNoticesPath,
      notices(notice(1, "recommend", kPost, true) + "," +
              notice(2, "textcomment", std::string(kPost) + R"(,"comment":"好听")") + "," +
              notice(3, "giftsend", R"("count":1,"gift":{"id":"g1","name":"玫瑰"})") + "," + notice(4, "like", kPost)));
  api.route("GET", kSessionsPath, sessions(""));
  // One unread notification, matching the single entry sent as unread, so that a tap on it must
  // bring the count to exactly 0.
  setCounts(1, 0, 0);
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == 4; }));
  // Goes straight to the list's selection method, so the row does not have to be on the screen,
  // and then lets the push or the sheet settle before anything is checked.
  auto tap = [&](long row) {
    list->tableViewDidSelectRowAtIndexPathWithCellItem(*list->tableView(), ui::IndexPath::forRow(row, 0),
                                                       list->rows().cellItemForRow(static_cast<uint64_t>(row)));
    host.settle();
  };
  // The counters read when the inbox opened are answered first: a reply landing after the tap
  // would set the count the tap lowered.
  ASSERT_TRUE(host.waitFor([] { return !QVUnreadCounters::getInstance()->countRequestModel(); }));
  // An unread channel recommendation: the count drops, the channel page opens.
  auto recommend = list->rows().objectsOfClass<QVMessageItem>()[0];
  EXPECT_TRUE(recommend->unread());
  tap(0);
  EXPECT_FALSE(recommend->unread());
  // From 1 to 0 in the local counter at once, without a new counters reply.
  EXPECT_EQ(QVUnreadCounters::getInstance()->messageCount(), 0u);
  ASSERT_TRUE(std::dynamic_pointer_cast<QVNewTagFeatureViewController>(top()));
  // Popped without animation, so the inbox is in front again before the next row is tapped.
  host.navigationController()->popViewController(false);
  host.settle();

  // A comment: the reply sheet; "回复TA" opens the post at its comments answering the sender.
  tap(1);
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"回复TA", "查看Ruxi", "取消"}));
  host.render().write("comment-sheet");
  // Index 0 is the first title of the sheet just compared.
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
  host.settle();
  auto detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(top());
  ASSERT_TRUE(detail);
  // The sender is handed to the post screen as the person to answer, so the reply is already
  // addressed when the screen opens.
  ASSERT_EQ(detail->commentAtPersons().size(), 1u);
  EXPECT_EQ(detail->commentAtPersons()[0]->name(), "阿七");
  host.navigationController()->popViewController(false);
  host.settle();

  // A gift without a post: send back, my gifts, cancel; "查看我的礼物" opens the user's received gifts.
  tap(2);
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"回送TA礼物", "查看我的礼物", "取消"}));
  ASSERT_TRUE(host.driver().chooseActionSheetButton(1));
  host.settle();
  auto gifts = std::dynamic_pointer_cast<QVGiftIndexRootViewController>(top());
  ASSERT_TRUE(gifts);
  EXPECT_EQ(gifts->initialType(), QVGiftIndexRootViewController::kTypeReceived);
  host.navigationController()->popViewController(false);
  host.settle();

  // A like: the post screen.
  tap(3);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVFeedDetailViewController>(top()));
}

// Uses a real swipe and a real tap, unlike the tests that call the delete method directly, so the
// gesture, the revealed button and the request are checked together.
TEST_F(QVMessageInboxTest, SwipeDeleteOfANotification) {
  api.route("GET", kNoticesPath, notices(notice(1, "like", kPost) + "," + notice(2, "at", kPost)));
  api.route("GET", kSessionsPath, sessions(""));
  api.route("POST", "/api/v1/message/delete", envelope("{}"));
  setCounts(0, 0, 2);
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == 2; }));
  host.settle();
  auto row = std::dynamic_pointer_cast<QVMessageCellItem>(list->rows().cellItemForRow(0));
  auto cell = std::dynamic_pointer_cast<QVMessageCell>(row->cell());
  ASSERT_TRUE(cell);
  // The driver works in window coordinates, so the cell's own rectangle is converted first.
  const ui::Rect r = cell->convertRectToView(cell->bounds(), nullptr);
  // Starts 300 from the cell's left edge and moves 200 to the left, ending at 100, at half the
  // height of the row.
  host.driver().swipe({r.x() + 300, r.y() + r.height() / 2}, -200);
  // Gives the row time to slide open; the button must have come to rest before it is tapped.
  host.waitFor([] { return false; }, 0.5);
  host.render().write("notification-swiped");
  ASSERT_FALSE(cell->deleteMessgaeButton()->isHidden());
  host.driver().tapView(*cell->deleteMessgaeButton());
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == 1; }));
  // The delete is expected to be the last request made, and it must name message 1, the entry of
  // the row that was swiped.
  EXPECT_NE(api.requests().back().body.find("messageId=1"), std::string::npos);
}

TEST_F(QVMessageInboxTest, FailedFirstPageOnAnEmptyList) {
  // The failure is given twice, in the envelope's status and as the HTTP status of the reply.
  api.route("GET", kNoticesPath, R"({"meta":{"status":500,"msg":"boom"}})", 500);
  api.route("GET", kSessionsPath, sessions(""));
  setCounts(0, 0, 2);
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  // The failed load leaves a single kind of row to wait for, the empty-list row, and its text must
  // be the failure tip and not the tip for a list that is simply empty.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().firstCellItemForClass<FWTableEmptyCellItem>() != nullptr; }));
  EXPECT_EQ(list->rows().firstCellItemForClass<FWTableEmptyCellItem>()->tipString(),
            QVMessageBaseListViewController::kFailedTip);
  host.settle();
  host.render().write("failed");
}

TEST_F(QVMessageInboxTest, ConversationsRowsOpenAndDelete) {
  // Two conversations that differ in everything the row shows: the first has a latest message and
  // 3 unread, the second has neither, so it must show the name alone.
  const std::string entries =
      R"({"id":"u2","user":{"id":"u2","name":"小雨"},"updateTime":1700000000000,"unreadCount":3,)"
      R"("latestMessage":{"id":"50","type":"text","msg":"明天见","sender":{"id":"u2"},"createTime":1700000000000}},)"
      R"({"id":"u3","user":{"id":"u3","name":"老三"},"updateTime":1700000000000,"unreadCount":0})";
  api.route("GET", kNoticesPath, notices(""));
  api.route("GET", kSessionsPath, sessions(entries));
  // The conversation screen asks for its messages when it opens; an empty page is enough here.
  api.route("GET", "/api/v2/inbox/session/messages", envelope(R"({"pmsgs":{"list":[],"hasMore":false}})"));
  setCounts(0, 3, 1);
  auto inbox = openInbox();
  // The conversations tab must be the one in front, otherwise the list's cells checked below might
  // not have been built.
  ASSERT_EQ(inbox->currentViewControllerIndex(), 1);
  auto list = child<QVPrivateMessageListViewController>(*inbox, 1);
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVPMSessionItem>().size() == 2; }));
  host.settle();
  auto rain = std::dynamic_pointer_cast<QVPMSessionCellItem>(list->rows().cellItemForRow(0));
  auto third = std::dynamic_pointer_cast<QVPMSessionCellItem>(list->rows().cellItemForRow(1));
  ASSERT_TRUE(rain && third);
  EXPECT_EQ(rain->descriptionString(), "明天见");
  auto rainCell = std::dynamic_pointer_cast<QVPMSessionCell>(rain->cell());
  auto thirdCell = std::dynamic_pointer_cast<QVPMSessionCell>(third->cell());
  ASSERT_TRUE(rainCell && thirdCell);
  EXPECT_FALSE(rainCell->unreadImageView()->isHidden());
  EXPECT_FALSE(rainCell->dateLabel()->isHidden());
  EXPECT_TRUE(thirdCell->messageLabel()->isHidden()) << "no latest message: the name only";
  EXPECT_TRUE(thirdCell->dateLabel()->isHidden());
  EXPECT_TRUE(thirdCell->unreadImageView()->isHidden());
  auto picture = host.render();
  picture.write("conversations");
  // The dot is also looked for in the picture, since a view that is not hidden could still be
  // covered or drawn without an image.
  const ui::Rect dot = rainCell->unreadImageView()->convertRectToView(rainCell->unreadImageView()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(dot, [](uint32_t p) { return testsupport::pixels::red(p) > 170; }), 4u);

  // Opening clears the dot; the conversation screen gets the person and the conversation.
  list->tableViewDidSelectRowAtIndexPathWithCellItem(*list->tableView(), ui::IndexPath::forRow(0, 0), rain);
  host.settle();
  auto chat = std::dynamic_pointer_cast<QVPMSessionDetailViewController>(top());
  ASSERT_TRUE(chat);
  // The screen holds the very item the row holds, not a copy. That is why clearing the unread
  // count on opening is seen by the row as well.
  EXPECT_EQ(chat->pmSessionItem(), rain->pmSessionItem());
  EXPECT_EQ(rain->pmSessionItem()->unreadCount(), 0);
  host.navigationController()->popViewController(false);
  host.settle();
  // Cells can be reused, so after coming back this cell may belong to another row. Only if it
  // still shows the first conversation must its dot be gone.
  EXPECT_TRUE(rainCell->cellItem() != rain || rainCell->unreadImageView()->isHidden());

  // Deleting an unread conversation reloads the counters; a read one does not.
  api.route("POST", "/api/v1/inbox/session/delete", envelope("{}"));
  // Opening the conversation set the count to 0. It is made unread again by hand, because only an
  // unread conversation makes the delete read the counters.
  rain->pmSessionItem()->setUnreadCount(2);
  // Lets counter reads still under way from the steps above arrive, so that the baseline taken
  // next is steady and the delete accounts for exactly one more.
  host.waitFor([] { return false; }, 1);
  const size_t countAsked = api.requestsTo(kCountPath);
  list->deleteMessageitemAtIndex(ui::IndexPath::forRow(0, 0));
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVPMSessionItem>().size() == 1; }));
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kCountPath) == countAsked + 1; }));
  std::string deleted;
  // Searches all requests, because the counters are read after the delete and the last request is
  // therefore another one. The rfind at position 0 is a test for the prefix, and target and body
  // are joined so the user may stand in either.
  for (const auto& r : api.requests())
    if (r.target.rfind("/api/v1/inbox/session/delete", 0) == 0) deleted = r.target + " " + r.body;
  EXPECT_NE(deleted.find("user=u2"), std::string::npos) << deleted;
}

// First checks the text of a list without rows, then that a change announced from elsewhere makes
// the list load again.
TEST_F(QVMessageInboxTest, ConversationsEmptyTextAndReloadOnChange) {
  api.route("GET", kNoticesPath, notices(""));
  api.route("GET", kSessionsPath, sessions(""));
  // One unread chat opens the inbox on the conversations even though the list itself comes back
  // empty.
  setCounts(0, 1, 1);
  auto inbox = openInbox();
  auto list = child<QVPrivateMessageListViewController>(*inbox, 1);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSessionsPath) >= 1; }));
  // The request being sent does not mean its reply has been handled; the list gets time to take in
  // the empty page before its text is looked at.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(list->tableView()->emptyCellItem()->tipString(), "还没有任何聊天往来");
  auto picture = host.render();
  picture.write("conversations-empty");
  // Counts darker pixels in the middle of the list, where an empty page has nothing else to draw
  // but the tip.
  EXPECT_GT(picture.countWhere({60, 150, 255, 300}, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 30u);
  const size_t asked = api.requestsTo(kSessionsPath);
  // Posts the conversation screen's notification without opening that screen; the list has to
  // react to the notification alone, with exactly one request.
  fnd::NotificationCenter::defaultCenter().post(QVPMSessionDetailViewController::kChangedNotification);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSessionsPath) == asked + 1; }));
}

// Both screens must be reachable through the class registry by their name as text. The cast also
// catches a name that is bound to a different class.
TEST_F(QVMessageInboxTest, OpenedByItsClassName) {
  auto screen = fnd::classes::make("QVMessageRootViewController");
  EXPECT_TRUE(std::dynamic_pointer_cast<QVMessageRootViewController>(screen));
  EXPECT_TRUE(std::dynamic_pointer_cast<QVPMSettingsViewController>(fnd::classes::make("QVPMSettingsViewController")));
}

// Adds nothing of its own: it gives the settings tests their own group while keeping the sign-in
// and the resets of the inbox fixture.
class QVPMSettingsTest : public QVMessageInboxTest {};

// Follows one setting through three taps: the row already ticked, a change the service refuses and
// the same change accepted.
TEST_F(QVPMSettingsTest, TickSendsTheSettingAndRestoresOnFailure) {
  // The service and the local setting both start at 1, so the reply to the first read does not
  // move the tick while the rows are being checked.
  api.route("GET", "/api/v1/config", envelope(R"({"private_message_setting":1})"));
  auto settings = WSQVUserSettings::getInstance();
  settings->setConfigPMState(1);
  auto screen = std::make_shared<QVPMSettingsViewController>();
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/config") >= 1; }));
  host.settle();
  EXPECT_EQ(screen->title(), "聊天设置");
  auto row = [&](uint64_t i) { return std::dynamic_pointer_cast<QVDefaultCellItem>(screen->rows().cellItemForRow(i)); };
  ASSERT_EQ(screen->rows().cellItemsCount(), 2u);
  // Accessory 1 is the tick and 0 is none. State 1 ticks the first row; state 2, set further down,
  // belongs to the second.
  EXPECT_EQ(row(0)->cellAccessoryType(), 1);
  EXPECT_EQ(row(1)->cellAccessoryType(), 0);
  auto picture = host.render();
  picture.write("settings");
  auto tap = [&](long i) {
    screen->tableViewDidSelectRowAtIndexPathWithCellItem(*screen->tableView(), ui::IndexPath::forRow(i, 0), row(i));
    host.settle();
  };
  // The ticked row sends nothing.
  const size_t writes = api.requestsTo("/api/v1/config");
  tap(0);
  // Time for a request to show up if the tap made one; the total must then still be the baseline,
  // which already includes the screen's own reads of the same path.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(api.requestsTo("/api/v1/config"), writes);

  // A refused change puts the tick back. The refusal is held until the tick
  // has been seen, so a fast reply cannot turn it back before the test looks.
  api.routes.add("POST", "/api/v1/config",
                 testsupport::RouteReply{500, R"({"meta":{"status":500,"msg":"不行"}})", {}, true});
  // The reply is held back, so between this tap and the release the screen shows the state it took
  // on without waiting for the service.
  tap(1);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/config") == writes + 1; }));
  EXPECT_EQ(row(1)->cellAccessoryType(), 1) << "ticked at once";
  // Lets the held refusal go out; only now can the screen learn that the change failed.
  api.server().release();
  // Waits for the stored setting and the row together, since both have to return to where they
  // were: state 1 and no tick on the second row.
  ASSERT_TRUE(host.waitFor([&] { return settings->configPMState() == 1 && row(1)->cellAccessoryType() == 0; }));
  EXPECT_EQ(row(0)->cellAccessoryType(), 1);
  EXPECT_EQ(row(1)->cellAccessoryType(), 0);

  // The refusal is said; an accepted one says so once that toast has gone.
  EXPECT_TRUE(testsupport::toastReads(host, "不行"));
  // The refusal's toast has to be gone first, otherwise the next check could read it in place of
  // the message for the accepted change.
  testsupport::toastsDone();
  // The same write is answered with success from here on, without being held.
  api.route("POST", "/api/v1/config", envelope("{}"));
  tap(1);
  ASSERT_TRUE(testsupport::toastReads(host, "更改成功"));
  EXPECT_EQ(settings->configPMState(), 2u);
  // A copy of the last request, which must be the accepted write. Key and value travel in the
  // request target, so that is where they are looked for.
  const auto last = api.requests().back();
  EXPECT_NE(last.target.find("key=private_message_setting"), std::string::npos);
  EXPECT_NE(last.target.find("value=2"), std::string::npos);
}

// With state 0 on both sides neither row matches, and the screen must not fall back to ticking the
// first one.
TEST_F(QVPMSettingsTest, UnknownStateTicksNothing) {
  api.route("GET", "/api/v1/config", envelope(R"({"private_message_setting":0})"));
  WSQVUserSettings::getInstance()->setConfigPMState(0);
  auto screen = std::make_shared<QVPMSettingsViewController>();
  host.open(screen);
  host.settle();
  for (uint64_t i = 0; i < 2; ++i)
    EXPECT_EQ(std::dynamic_pointer_cast<QVDefaultCellItem>(screen->rows().cellItemForRow(i))->cellAccessoryType(), 0);
}

// Album rows open the album, with the album's cover as the thumbnail of a collected post; a gift
// received with a post asks which to open, without one it opens the sender's received gifts.
TEST_F(QVMessageInboxTest, AlbumRowsAndReceivedGiftRowsOpenWhatTheyAreAbout) {
  // Every picture the rows ask for is a purple square.
  api.fallback(testsupport::pixels::solidPng(0x8040C0, 140), 200, {{"Content-Type", "image/png"}});
  // The cover is described by an address pattern with a key and placeholders for the size. It
  // points at the loopback API, so whatever size a row asks for is answered by the fallback
  // picture.
  const std::string album = R"("album":{"id":"a1","title":"夏天","cover":{"urlPattern":"http://)" + api.host() +
                            R"(/img/{key}/{w}x{h}.jpg","key":"c1"}})";
  api.route("GET", kNoticesPath,
            notices(notice(1, "AlbumLike", album) + "," + notice(2, "AlbumPostAdd", std::string(kPost) + "," + album) +
                    "," + notice(3, "giftReceive", std::string(kPost) + R"(,"gift":{"id":"g1","name":"玫瑰"})") + "," +
                    notice(4, "giftReceive", R"("gift":{"id":"g1","name":"玫瑰"})")));
  api.route("GET", kSessionsPath, sessions(""));
  // No counts, so the inbox opens on the notifications and the cells of the rows are built on the
  // screen.
  setCounts(0, 0, 2);
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == 4; }));
  auto rowAt = [&](uint64_t i) { return std::dynamic_pointer_cast<QVMessageCellItem>(list->rows().cellItemForRow(i)); };
  auto collected = std::dynamic_pointer_cast<QVMessageCell>(rowAt(1)->cell());
  ASSERT_TRUE(collected);
  // The collected post's row shows the album's small cover, loaded with the on-screen images.
  EXPECT_EQ(collected->postTinyView()->imageUrl(), rowAt(1)->messageItem()->albumItem()->imageUrlS());
  // An album like shows its album's cover too (every entry carries a gift item, so only plain texts go without).
  auto liked = std::dynamic_pointer_cast<QVMessageCell>(rowAt(0)->cell());
  ASSERT_TRUE(liked);
  EXPECT_FALSE(liked->postTinyView()->isHidden());
  EXPECT_EQ(liked->postTinyView()->imageUrl(), rowAt(0)->messageItem()->albumItem()->imageUrlS());
  // Draws a new picture on every call and looks at the centre pixel of the thumbnail, allowing a
  // difference of 6 because scaling and decoding may shift the colour slightly.
  auto shows = [&](const QVMessageCell& cell) {
    auto picture = host.render();
    const ui::Rect tiny = cell.postTinyView()->convertRectToView(cell.postTinyView()->bounds(), nullptr);
    return picture.isNear({tiny.x() + tiny.width() / 2, tiny.y() + tiny.height() / 2}, 0x8040C0, 6);
  };
  // Images load in the background, so the drawing is repeated until both thumbnails show the
  // purple. Equal addresses alone would not prove that anything was displayed.
  ASSERT_TRUE(host.waitFor([&] { return shows(*collected) && shows(*liked); }));
  host.render().write("album-and-gift-rows");

  auto tap = [&](long row) {
    list->tableViewDidSelectRowAtIndexPathWithCellItem(*list->tableView(), ui::IndexPath::forRow(row, 0),
                                                       list->rows().cellItemForRow(static_cast<uint64_t>(row)));
    host.settle();
  };
  // Goes back to the inbox without animation. It is needed after each opened screen, since top()
  // would otherwise still find the earlier one and a check could pass on it.
  auto pop = [&] {
    host.navigationController()->popViewController(false);
    host.settle();
  };
  // The album like: the album screen of that album.
  tap(0);
  auto albumScreen = std::dynamic_pointer_cast<QVPostAlbumInfoViewController>(top());
  ASSERT_TRUE(albumScreen);
  ASSERT_TRUE(albumScreen->albumItem());
  // The id comes from the notification's own album entry, so the screen has been given that album
  // and not just any.
  EXPECT_EQ(albumScreen->albumItem()->qvId(), std::optional<std::string>("a1"));
  pop();
  // The collected post's thumbnail: the album, not the post.
  list->messageCellTinyPostButtonPressed(fnd::Value(
      fnd::Dictionary{{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(rowAt(1)))},
                      {"FWTableIndexPath", fnd::Value(ui::IndexPathObject::make(ui::IndexPath::forRow(1, 0)))}}));
  // The press was handed to the list directly with the row and its index path in a dictionary, so
  // the opened screen still has to settle.
  host.settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<QVPostAlbumInfoViewController>(top()));
  pop();

  // A gift received with a post: its gifts or the post.
  tap(2);
  // Here the first choice leads to the sender's gifts, unlike the sheet for a gift just sent,
  // which offers to send one back.
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"查看TA的礼物", "查看Ruxi", "取消"}));
  host.render().write("gift-received-sheet");
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
  host.settle();
  auto gifts = std::dynamic_pointer_cast<QVGiftIndexRootViewController>(top());
  ASSERT_TRUE(gifts);
  // The gifts are opened for the post that came with the notification, while a notice without a
  // post opens them by the sender's id further down.
  EXPECT_EQ(gifts->postId(), std::optional<std::string>("p1"));
  EXPECT_EQ(gifts->initialType(), QVGiftIndexRootViewController::kTypeReceived);
  pop();
  // Choosing a button closed the sheet, so the same row is tapped again to try the second choice.
  tap(2);
  ASSERT_TRUE(host.driver().chooseActionSheetButton(1));
  host.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<QVFeedDetailViewController>(top()));
  pop();
  // Without a post: the sender's received gifts at once.
  tap(3);
  // With no post there is nothing to choose between, so the tap must lead to the gifts without a
  // sheet.
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
  gifts = std::dynamic_pointer_cast<QVGiftIndexRootViewController>(top());
  ASSERT_TRUE(gifts);
  EXPECT_EQ(gifts->personId(), std::optional<std::string>("u7"));
  EXPECT_EQ(gifts->initialType(), QVGiftIndexRootViewController::kTypeReceived);
}

// A voice comment plays in its row (the local file of the loopback API), the button following the
// player; deleting the row stops it at once, also when the service then refuses the delete.
TEST_F(QVMessageInboxTest, AVoiceCommentPlaysInItsRowAndStopsWhenDeleted) {
  // The player is one object for the whole process; a voice left playing or remembered from
  // another test would confuse the checks on what is playing.
  QVTFeedPlayer::getInstance()->resetForTesting();
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  // Stops here if the fixture cannot be read, so the failure points at the file and not at a
  // player that never starts.
  ASSERT_FALSE(voice.empty());
  api.routes.add("GET", "/c/v1.mp3", {200, voice, {{"Content-Type", "audio/mpeg"}}});
  api.route("GET", kNoticesPath,
            notices(notice(1, "audiocomment",
                           std::string(kPost) + R"(,"comment":"","audio":{"url":"http://)" + api.host() +
                               R"(/c/v1.mp3","length":3})") +
                    "," + notice(2, "like", kPost)));
  api.route("GET", kSessionsPath, sessions(""));
  // The refusal stands in the envelope's status with its message. The row must therefore stay
  // although a reply did arrive.
  api.route("POST", "/api/v1/message/delete", R"({"meta":{"status":500,"msg":"删除失败"},"response":{}})");
  setCounts(0, 0, 2);
  auto inbox = openInbox();
  auto list = child<QVNotificationMessageListViewController>(*inbox, 0);
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == 2; }));
  host.settle();
  auto row = std::dynamic_pointer_cast<QVMessageCellItem>(list->rows().cellItemForRow(0));
  auto cell = std::dynamic_pointer_cast<QVMessageCell>(row->cell());
  ASSERT_TRUE(cell);
  auto button = cell->audioCommentButton();
  ASSERT_FALSE(button->isHidden());
  EXPECT_EQ(button->playerState(), kQVPlayerStateStopped);
  auto player = QVTFeedPlayer::getInstance();
  host.driver().tapView(*button);
  // Given up to 10 because the file has to be fetched and opened before it plays. The row's
  // playing object identifies this comment among everything the player could be playing.
  ASSERT_TRUE(host.waitFor([&] { return player->isPlayingWithObject(*row->playingObject()); }, 10));
  EXPECT_TRUE(player->isPlayingWithUrlLevel(row->messageItem()->audioItem()->url(), 0)) << "the comment's own voice";
  // A second wait, because the button follows the player through its notifications and can change
  // a little later than the player itself.
  ASSERT_TRUE(host.waitFor([&] { return button->playerState() == kQVPlayerStatePlaying; }, 10));
  EXPECT_TRUE(button->playImage()->isHidden()) << "the button shows it plays";
  auto playing = host.render();
  playing.write("voice-comment-playing");
  // The red voice button after the sender's name.
  const ui::Rect face = button->convertRectToView(button->bounds(), nullptr);
  // The red face fills a large part of the button, so far more pixels are asked for than for a
  // badge or a dot.
  EXPECT_GT(
      playing.countWhere(
          face, [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90; }),
      1000u);

  // Called directly, without the swipe, so that the next line can check the player before the host
  // has run and before any reply can have come in.
  list->deleteMessageItemAtIndex(ui::IndexPath::forRow(0, 0));
  EXPECT_FALSE(player->isPlayingWithObject(*row->playingObject())) << "stopped at once";
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/message/delete") == 1; }));
  // Time for the refusal to be handled; only after that does a count of 2 show that the row was
  // kept and not just not yet removed.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(list->rows().objectsOfClass<QVMessageItem>().size(), 2u) << "refused: the row stays";
  EXPECT_FALSE(player->isPlayingWithObject(*row->playingObject()));
  // Any state but playing will do here, since the button may have its own intermediate states.
  EXPECT_NE(button->playerState(), kQVPlayerStatePlaying);
  // Leaves the shared player stopped and cleared for the tests that follow.
  player->resetForTesting();
}

// A row the service gives its own navigation ("overrideBehavor") opens what a push of that payload
// opens, whatever its kind; a maintenance command in it opens nothing.
class QVNotificationOverrideTest : public QVMessageInboxTest {
 protected:
  // A push target opens through the app delegate's navigation controller and not through the test
  // host's. The delegate is therefore given its start screen and tabs first, then asked for its
  // controller, and that controller becomes the root of the test window. Requests nobody routed
  // get an empty successful reply, so the home and profile screens can load.
  void SetUp() override {
    api.fallback(envelope("{}"));
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::getInstance();
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    host.window().setRootViewController(root);
    host.settle();
  }
  // Kept as members so that the delegate, the tabs and the root stay alive for the whole test.
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
};

TEST_F(QVNotificationOverrideTest, OverrideBehavorOpensThePushTarget) {
  // Both rows are ordinary likes with a post, which would open the post screen. Whatever else
  // happens on a tap is therefore due to the override alone.
  api.route("GET", kNoticesPath,
            notices(notice(1, "like",
                           std::string(kPost) +
                               R"(,"overrideBehavor":{"type":"gotopage","param":{"apptitle":"10","appmsg":"u9"}})") +
                    "," + notice(2, "like", std::string(kPost) + R"(,"overrideBehavor":{"type":"clearcache"})")));
  api.route("GET", kSessionsPath, sessions(""));
  setCounts(0, 0, 2);
  // The list is pushed on its own, without the inbox around it, onto the controller the override
  // will use. The screen an override opens then lies directly above the list.
  auto list = std::make_shared<QVNotificationMessageListViewController>();
  root->pushViewController(list, false);
  host.settle();
  ASSERT_TRUE(host.waitFor([&] { return list->rows().objectsOfClass<QVMessageItem>().size() == 2; }));
  // Runs the host for a fixed time after the tap, because the first check is that nothing opens,
  // and that has no event to wait for.
  auto tap = [&](long row) {
    list->tableViewDidSelectRowAtIndexPathWithCellItem(*list->tableView(), ui::IndexPath::forRow(row, 0),
                                                       list->rows().cellItemForRow(static_cast<uint64_t>(row)));
    host.waitFor([] { return false; }, 0.5);
  };
  // The maintenance command: nothing opens, the list stays in front.
  tap(1);
  // Checked before the other row is tapped, while the list is still in front; once the profile has
  // been pushed this could no longer be seen.
  EXPECT_EQ(root->topViewController(), list);
  // The go-to target: the profile of u9 (not the liked post).
  tap(0);
  auto profile = std::dynamic_pointer_cast<QVProfileRootViewController>(root->topViewController());
  ASSERT_TRUE(profile);
  ASSERT_TRUE(profile->personItem());
  // The id is the override's "appmsg" value, u9, and neither the sender u7 nor anything from the
  // post.
  EXPECT_EQ(profile->personItem()->qvId(), std::optional<std::string>("u9"));
  host.render().write("override-opened-profile");
}

}  // namespace inboxtest
