// The feed list's share sheet and post operations against the loopback API: the
// more menu's entries by sound, the offline switch, author and editing; a
// card's share button opens the share targets and "复制链接" fills the
// pasteboard; one's own post is deleted with its card and separator gone at
// once; a report goes with its reason as text; a recommendation goes at once
// or through the summary dialog by the channel; signed out an entry only asks
// for a sign-in. A card's album button reveals the album side panel for its
// post, which closes on a tap or a pan on the cover, on "AlbumChanged" and when the
// player moves to the next post; signed out it asks for a sign-in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/PostDetail/QVPostOperationView.h"
#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/Share/QVShareViewController.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DemoSignIn.h"
#include "tests/support/client/FeedsListScreen.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using Item = RXShareActivityViewItem;
constexpr const char* kListPath = "/api/v2/timeline/recommend";
// A successful reply with an empty response, for the endpoints where the tests look at the request
// sent and not at the data that comes back.
constexpr const char* kOk = R"({"meta":{"status":200,"msg":"OK"},"response":{}})";

// Posts p1 (by "me") and p2 (by a1, silent).
std::string listPage() {
  // The two posts differ in what the more menu depends on: p1 has a sound of length 8 and an
  // author whose id equals the uid set by signIn(), while p2 has length 0 and another author. With
  // a separator after each card, p1 sits in row 0 and p2 in row 2, the row numbers the tests below
  // pass around. A change to the ids, the lengths or the order here changes what those tests mean.
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"feeds":{"list":[)"
         R"({"type":"Post","createTime":1418000000000,"post":{"id":"p1","caption":"一","author":{"id":"me","name":"我"},)"
         R"("audio":{"url":"http://127.0.0.1:9/a/p1.mp3","length":8},"image":{"url":"http://127.0.0.1:9/i/p1.jpg"}}},)"
         R"({"type":"Post","createTime":1418000000000,"post":{"id":"p2","caption":"二","author":{"id":"a1","name":"他"},)"
         R"("audio":{"url":"http://127.0.0.1:9/a/p2.mp3","length":0},"image":{"url":"http://127.0.0.1:9/i/p2.jpg"}}})"
         R"(],"hasMore":false,"nextCursorId":"c"}}})";
}

// The decoded fields of a form body.
std::map<std::string, std::string> formFields(const std::string& body) {
  // Walks the body from one '&' to the next. For "type=2&id=p2" (12 characters) the first pair
  // ends at 6 and the second starts at 7 and ends at 12; then at becomes 13 and the loop stops. An
  // empty body gives an empty map.
  std::map<std::string, std::string> fields;
  size_t at = 0;
  while (at <= body.size()) {
    size_t end = body.find('&', at);
    // The last pair has no '&' after it. Left at npos, end + 1 would wrap round to 0 and the loop
    // would start over without end.
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    const size_t eq = pair.find('=');
    // The split is at the first '=', so a further '=' stays in the value. A piece without '=' is
    // dropped, a repeated name keeps its last value, and a value that can't be decoded reads "?",
    // which makes the comparison in the test fail visibly. Names are taken as they are, undecoded.
    if (eq != std::string::npos) fields[pair.substr(0, eq)] = fnd::percentDecode(pair.substr(eq + 1)).value_or("?");
    at = end + 1;
  }
  return fields;
}

// Fixture for tests that open a two-post list, press a card's button and follow what comes up.
// Much of what they touch lives in process-wide instances (account, settings, player, alerts,
// pasteboard), so whatever a test or helper changes there has to be undone for the next test.
// Tests call signIn() themselves when they need an account; without it they run signed out.
class QVFeedsOperationsTest : public testsupport::ScreenTest {
 protected:
  // Runs even when an ASSERT has ended the test early, so the shared state is put back here and
  // not at the end of each test. The base class is still whole at this point, as a derived
  // destructor runs first.
  ~QVFeedsOperationsTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    testsupport::forgetSignedInAccount();
    setCacheSwitch(false);
    // Index -1 belongs to no row, so the sheet closes without choosing anything; there is no
    // animation to wait for.
    for (auto& s : ui::ActionSheet::visibleSheets()) s->dismissWithClickedButtonIndex(-1, false);
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
    // Emptied so that a link copied by one test can't satisfy the pasteboard check of another.
    ui::Pasteboard::generalPasteboard().setString(std::nullopt);
  }
  // Changes the flag on the shared constants item, creating and installing one when the settings
  // hold none yet. The item stays installed, so turning the switch off writes false and does not
  // remove it.
  static void setCacheSwitch(bool on) {
    auto constants = WSQVUserSettings::sharedConstantItem();
    if (!constants) {
      constants = std::make_shared<QVConstantItem>();
      WSQVUserSettings::getInstance()->setConstantItem(constants);
    }
    constants->setIos_cache_offline(on);
  }
  // Fills the shared account directly, with no login request. The uid and the person's id are both
  // "me", the author id of p1 in listPage(), which makes row 0 the person's own post and row 2
  // someone else's.
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    account->setMyselfPersonItem(me);
  }
  // Each pair is a channel name and whether it takes a summary. The account gets the same channels
  // in two forms, plain names and dictionaries with "summaryAllowed", built in one loop so that
  // they agree. An empty list writes two empty arrays, which takes the editor role away again.
  void makeEditorOf(const std::vector<std::pair<std::string, bool>>& tags) {
    fnd::Array names, infos;
    for (const auto& [tag, summary] : tags) {
      names.push_back(fnd::Value(tag));
      infos.push_back(fnd::Value(fnd::Dictionary{{"name", fnd::Value(tag)}, {"summaryAllowed", fnd::Value(summary)}}));
    }
    WSQVAccountItem::getInstance()->setEditorTags(fnd::Value(names));
    WSQVAccountItem::getInstance()->setEditorInfoArray(fnd::Value(infos));
  }
  std::shared_ptr<testsupport::FeedsListScreen> openList() {
    // The route has to be in place before the screen opens, because opening it is what asks for
    // the page.
    api.route("GET", kListPath, listPage());
    auto list = host.open<testsupport::FeedsListScreen>();
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and can't be used
    // in a function that returns one. If the page never comes, the failure is recorded and the
    // test goes on with the list as it is.
    EXPECT_TRUE(host.waitFor([&] { return list->currentPostCount() == 2; }));
    host.settle();
    return list;
  }
  // Goes through the row's item to the cell it holds. Gives null for a separator row, because the
  // cast to a card item fails, and for a card that has no cell.
  std::shared_ptr<QVPostFeedCell> cellAt(testsupport::FeedsListScreen& list, uint64_t row) {
    auto item = std::dynamic_pointer_cast<QVPostFeedCellItem>(list.rows().cellItemForRow(row));
    return item ? std::dynamic_pointer_cast<QVPostFeedCell>(item->cell()) : nullptr;
  }
  // Looks only at the direct subviews of the navigation controller's view, where the sheet is put.
  // With more than one sheet there the last subview wins; null means none is shown, which the
  // tests also use to check that it closed.
  std::shared_ptr<RXShareActivityView> shownSheet() {
    std::shared_ptr<RXShareActivityView> sheet;
    for (const auto& v : host.navigationController()->view()->subviews())
      if (auto s = std::dynamic_pointer_cast<RXShareActivityView>(v)) sheet = s;
    return sheet;
  }
  // Taps the sheet's entry with this title.
  bool tapEntry(const std::shared_ptr<RXShareActivityView>& sheet, const std::string& title) {
    const auto& item = sheet->shareItem();
    std::vector<std::string> titles;
    // Type 1 is the more menu, which keeps its entries in a different list from the share targets.
    // The titles are collected in entry order, because the cell to tap is found by the same index
    // in entryCells().
    if (item->activityType() == 1) {
      for (const auto& entry : item->opreationCCCellItems()) titles.push_back(entry->titleName());
    } else {
      for (const auto& entry : item->shareCCCellItems()) titles.push_back(entry->titleName());
    }
    for (size_t i = 0; i < titles.size(); ++i)
      if (titles[i] == title) {
        host.driver().tapView(*sheet->entryCells()[i]);
        return true;
      }
    // No entry has this title. Callers wrap the call in ASSERT_TRUE, so a missing entry stops the
    // test here and not at a later, less clear check.
    return false;
  }
  // Picks the row of the visible action sheet with this title.
  bool pickSheetRow(const std::string& title) { return testsupport::tapActionSheetRow(host, title); }
  // The card's more button: tapped when the card is on screen, else sent as its tap sends it.
  std::shared_ptr<RXShareActivityView> openMoreOn(testsupport::FeedsListScreen& list, uint64_t row) {
    auto cell = cellAt(list, row);
    // A card without a window counts as off screen, and so does one whose more button reaches
    // below the window's bottom edge, where a tap could not land. Converting to a null view gives
    // window coordinates, so the two heights can be compared.
    const bool onScreen = cell && cell->window() &&
                          cell->operationView()
                                  ->moreButton()
                                  ->convertRectToView(cell->operationView()->moreButton()->bounds(), nullptr)
                                  .maxY() <= cell->window()->bounds().height();
    if (onScreen) {
      host.driver().tapView(*cell->operationView()->moreButton());
    } else {
      // Calls the list's own handler with the two keys a card's tap carries, its row item and its
      // index path, both boxed as objects. The sheet then opens from the same handler without
      // scrolling the list.
      list.postFeedCellMoreButtonPressedWithInfo(fnd::Value(fnd::Dictionary{
          {"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(list.rows().cellItemForRow(row)))},
          {"FWTableIndexPath", fnd::Value(std::static_pointer_cast<fnd::Object>(std::make_shared<ui::IndexPathObject>(
                                   ui::IndexPath::forRow(static_cast<long>(row), 0))))}}));
    }
    // The condition never holds, so this simply runs the loop for 0.3 seconds and lets the sheet
    // come up before it is looked for. The same idiom serves as a plain delay throughout these
    // tests.
    host.waitFor([] { return false; }, 0.3);
    return shownSheet();
  }
};

}  // namespace

TEST_F(QVFeedsOperationsTest, TheMoreMenuFollowsSoundTheOfflineSwitchAuthorAndEditing) {
  auto list = openList();
  // Cards are in the even rows, with a separator after each, so the second post is row 2.
  auto own = list->rows().cellItemForRow(0)->as<QVPostFeedItem>();
  auto silent = list->rows().cellItemForRow(2)->as<QVPostFeedItem>();
  ASSERT_TRUE(own && silent);
  struct Case {
    const char* name;
    std::shared_ptr<QVPostFeedItem> post;
    bool cacheSwitch;
    bool editor;
    unsigned long expected;
  };
  signIn();
  // Read by bits: 0x2 is expected in every case, 0x20 for one's own post, 0x10 for someone else's
  // and 0x80 for an editor. 0x1 needs both the switch and a sound, so the silent post lacks it
  // with the switch on: 0x2 | 0x10 = 0x12, against 0x1 | 0x2 | 0x20 = 0x23 for the own post.
  const std::vector<Case> cases = {
      {"own post, switch on", own, true, false, 0x1 | 0x2 | 0x20},
      {"own post, switch off", own, false, false, 0x2 | 0x20},
      {"someone's silent post", silent, true, false, 0x2 | 0x10},
      {"editor", silent, false, true, 0x2 | 0x10 | 0x80},
  };
  for (const Case& c : cases) {
    // Switch and editor role are both set anew for each case, on or off, since they are shared
    // state and would otherwise carry over from the case before.
    setCacheSwitch(c.cacheSwitch);
    makeEditorOf(c.editor ? std::vector<std::pair<std::string, bool>>{{"音乐", false}}
                          : std::vector<std::pair<std::string, bool>>{});
    EXPECT_EQ(list->moreOperationTypeWithPostFeedItem(c.post), c.expected) << c.name;
  }
}

// The microblog target shares through the server: with the account bound to
// the microblog the compose screen comes up over the list, its text made from
// the post's template and the author's microblog name.
TEST_F(QVFeedsOperationsTest, TheMicroblogTargetOpensTheShareComposeScreen) {
  signIn();
  WSQVUserSettings::getInstance()->setConnectedToSina(true);
  // The name under extra.weibo is what the expected text below mentions after the '@'. It differs
  // from the account's own name, so the check shows which of the two is used.
  api.route(
      "GET", "/api/v2/profile",
      R"({"meta":{"status":200,"msg":""},"response":{"user":{"id":"me","name":"我","extra":{"weibo":{"name":"微博我"}}}}})");
  auto list = openList();
  auto cell = cellAt(*list, 0);
  ASSERT_TRUE(cell);
  host.driver().tapView(*cell->operationView()->shareButton());
  host.waitFor([] { return false; }, 0.3);
  auto sheet = shownSheet();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapEntry(sheet, "新浪微博"));
  std::shared_ptr<QVShareViewController> compose;
  // The screen is presented inside a navigation controller of its own, and its text may be filled
  // in later than it appears. Waiting for both keeps the comparison below from reading an empty
  // text view.
  ASSERT_TRUE(host.waitFor([&] {
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(list->navigationController()->presentedViewController());
    compose = nav ? std::dynamic_pointer_cast<QVShareViewController>(nav->topViewController()) : nullptr;
    return compose && !compose->contentView()->text().empty();
  }));
  EXPECT_EQ(compose->platform(), 2u);
  // The card's post has no title and no caption: the name goes in after one space.
  EXPECT_EQ(compose->contentView()->text(), "淘到一首好歌，来自 @微博我 的音乐，快来听一下！（@Ruxi）>>> ");
  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("compose");
  // The red send title "分享" on the right of the white bar.
  EXPECT_GT(picture.countWhere(
                {300, 20, 75, 44},
                [](uint32_t c) { return testsupport::pixels::red(c) > 180 && testsupport::pixels::green(c) < 100; }),
            20u);
  // The settings are a shared instance, so the binding is taken back here before the screen is
  // closed.
  WSQVUserSettings::getInstance()->setConnectedToSina(false);
  list->navigationController()->dismissViewController(false);
  host.settle();
}

TEST_F(QVFeedsOperationsTest, ACardsShareButtonOpensTheTargetsAndCopyingTheLinkFillsThePasteboard) {
  auto list = openList();
  auto cell = cellAt(*list, 0);
  ASSERT_TRUE(cell);
  host.driver().tapView(*cell->operationView()->shareButton());
  host.waitFor([] { return false; }, 0.3);
  auto sheet = shownSheet();
  ASSERT_TRUE(sheet) << "no sign-in needed for the share targets";
  EXPECT_EQ(sheet->rowView()->tag(), RXShareActivityView::kShareRowTag);
  ASSERT_EQ(sheet->entryCells().size(), 5u);
  auto picture = host.render();
  // 25 points above the bottom of the 667-point screen, inside the panel and below its row of
  // targets.
  picture.write("share");
  // The panel's white bottom over the dimmed list; the five coloured targets in its row.
  EXPECT_TRUE(picture.isNear({187, 667 - 25}, 0xFFFFFF, 6));
  const ui::Rect row = sheet->rowView()->convertRectToView(sheet->rowView()->bounds(), nullptr);
  for (const auto& entry : sheet->entryCells()) {
    // The 54-point square of the entry's icon, 3 points in from its left edge. The threshold of
    // 300 coloured pixels is far below the square's area of 54 * 54 = 2916 points, so an icon with
    // much white in it still passes while an undrawn one does not.
    ui::Rect tile = entry->convertRectToView(ui::Rect{3, 0, 54, 54}, nullptr);
    EXPECT_GT(picture.countWhere(tile, [](uint32_t c) { return testsupport::pixels::isColourful(c); }), 300u)
        << tile.x();
    EXPECT_GE(tile.y(), row.y());
  }
  ASSERT_TRUE(tapEntry(sheet, "复制链接"));
  // The list remembers the card whose button was pressed, and the link is compared with that
  // post's. The checks after it make sure that the two are not merely both absent and that the
  // link names p1.
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), list->postFeedCellItem()->postItem()->shareableUrlString());
  ASSERT_TRUE(ui::Pasteboard::generalPasteboard().string());
  EXPECT_NE(ui::Pasteboard::generalPasteboard().string()->find("p1"), std::string::npos);
  EXPECT_TRUE(testsupport::toastReads(host, "复制成功"));
  host.waitFor([] { return false; }, 0.3);
  EXPECT_FALSE(shownSheet()) << "the sheet closed";
}

TEST_F(QVFeedsOperationsTest, DeletingOnesOwnPostDropsCardAndSeparatorBeforeTheServiceAnswers) {
  signIn();
  // The service's answer waits until the test has looked at the list.
  testsupport::RouteReply held;
  held.body = kOk;
  held.hold = true;
  // The held reply opens a gap between the request and its answer. Everything checked before
  // release() is therefore the list's own doing and not a reaction to the service.
  api.routes.add("POST", "/api/v1/post/delete", held);
  auto list = openList();
  // Taken before the deletion, because the row is gone afterwards; the notification must carry
  // this very object.
  auto post = std::dynamic_pointer_cast<QVPostFeedCellItem>(list->rows().cellItemForRow(0))->postItem();
  // Gives the player both posts, so that the deletion can be seen to take one out and leave a
  // playlist of 1.
  QVTFeedPlayer::getInstance()->playlist()->setPlaylistPostItems(list->playlistPostItemsFromIndex(0));
  std::vector<std::shared_ptr<QVPostItem>> heard;
  auto token = fnd::NotificationCenter::defaultCenter().observe("kN_Post_Delete", [&heard](const fnd::Notification& n) {
    heard.push_back(fnd::objectCast<QVPostItem>(n.object));
  });

  const uint64_t rowsBefore = list->rows().cellItemsCount();
  auto sheet = openMoreOn(*list, 0);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapEntry(sheet, "删除"));
  EXPECT_TRUE(testsupport::alertSays(host, "", "确定删除吗？", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(list->rows().cellItemsCount(), rowsBefore) << "cancelling changes nothing";

  // The first sheet was used up by the cancelled attempt, so the menu is opened afresh for the
  // real one.
  sheet = openMoreOn(*list, 0);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapEntry(sheet, "删除"));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  // Order matters from here on: rows and playlist are checked while the reply is held, and the
  // notification is expected only once release() has let it through.
  EXPECT_TRUE(heard.empty()) << "the reply is not in yet";
  ASSERT_EQ(list->rows().cellItemsCount(), rowsBefore - 2) << "card and separator gone at once";
  EXPECT_EQ(std::dynamic_pointer_cast<QVPostFeedCellItem>(list->rows().cellItemForRow(0))->postItem()->qvId(), "p2");
  EXPECT_EQ(QVTFeedPlayer::getInstance()->playlist()->playlistPostItems().size(), 1u) << "the playlist drops it";
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return !heard.empty(); }));
  EXPECT_EQ(heard.front(), post);
  EXPECT_EQ(formFields(api.requests().back().body)["post"], "p1");
}

TEST_F(QVFeedsOperationsTest, AReportGoesAsTextAndARecommendationAtOnceOrWithTheSummaryDialog) {
  signIn();
  // One channel that takes a summary and one that doesn't, so a single sign-in covers both ways a
  // recommendation can go.
  makeEditorOf({{"音乐", true}, {"旅行", false}});
  api.route("POST", "/api/v1/report/post", kOk);
  api.route("POST", "/api/v2/tag/user/post/hot", kOk);
  auto list = openList();

  auto sheet = openMoreOn(*list, 2);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapEntry(sheet, "举报"));
  host.settle();
  ASSERT_TRUE(pickSheetRow("骚扰或人身攻击"));
  EXPECT_TRUE(testsupport::toastReads(host, "举报成功！会尽快处理"));
  // The success toast has been seen, so the report has already reached the server and is the last
  // request recorded.
  auto report = formFields(api.requests().back().body);
  EXPECT_EQ(report["type"], "2");
  EXPECT_EQ(report["id"], "p2");

  // A channel without summaries: sent at once.
  host.waitFor([] { return false; }, 0.5);
  sheet = openMoreOn(*list, 2);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapEntry(sheet, "推荐"));
  host.settle();
  ASSERT_TRUE(pickSheetRow("旅行"));
  EXPECT_FALSE(list->recommendAlertView());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/tag/user/post/hot") == 1; }));
  ASSERT_TRUE(host.waitFor([] { return ui::ProgressHUD::isShowingSuccess(); }));
  EXPECT_EQ(ui::ProgressHUD::status(), "推荐成功");
  auto hot = formFields(api.requests().back().body);
  EXPECT_EQ(hot["tag"], "旅行");
  // count() shows that the field is missing altogether; reading it with [] would insert an empty
  // value and could not tell the two apart.
  EXPECT_EQ(hot.count("summary"), 0u);

  // A channel with summaries: the dialog over the navigation bar, then the request with the text.
  ASSERT_TRUE(host.waitFor([] { return !ui::ProgressHUD::isVisible(); }, 2));
  host.waitFor([] { return false; }, 0.5);
  sheet = openMoreOn(*list, 2);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapEntry(sheet, "推荐"));
  host.settle();
  ASSERT_TRUE(pickSheetRow("音乐"));
  ASSERT_TRUE(list->recommendAlertView());
  EXPECT_EQ(list->recommendAlertView()->superview(), host.navigationController()->view());
  // Stands in for typing a text and pressing the dialog's button by calling the list's handler for
  // it. The dialog is expected to be gone as soon as the call returns, before the request is
  // answered.
  list->qvRecommendAlertViewCommendButtonPressedWithTextViewText("好听");
  EXPECT_FALSE(list->recommendAlertView());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/tag/user/post/hot") == 2; }));
  hot = formFields(api.requests().back().body);
  EXPECT_EQ(hot["tag"], "音乐");
  EXPECT_EQ(hot["summary"], "好听");
}

TEST_F(QVFeedsOperationsTest, SignedOutAnEntryOnlyAsksForASignIn) {
  auto list = openList();
  auto sheet = openMoreOn(*list, 2);
  ASSERT_TRUE(sheet) << "the menu opens signed out";
  ASSERT_TRUE(tapEntry(sheet, "举报"));
  // A full second, so that an action sheet or a report sent by mistake would have had time to show
  // up in the checks below.
  host.waitFor([] { return false; }, 1);
  // Either controller may be the one that presents the sign-in screen, so the test accepts both.
  EXPECT_TRUE(list->presentedViewController() || host.navigationController()->presentedViewController());
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
  EXPECT_EQ(api.requestsTo("/api/v1/report/post"), 0u);
}

// The list in the side-menu container the program makes at launch, the album
// panel on its right.
TEST_F(QVFeedsOperationsTest, ACardsAlbumButtonRevealsTheAlbumPanelUntilItCloses) {
  signIn();
  api.route("GET", "/api/v2/timeline/profile/album",
            R"({"meta":{"status":200},"response":{"albums":{"list":[)"
            R"({"id":"a1","title":"旅行","postCount":2,"author":{"id":"me"}}],"hasMore":false}}})");
  auto list = openList();
  auto panel = std::make_shared<QVPostAlbumRightViewController>();
  auto container = std::make_shared<ui::SideMenuController>(nullptr, host.navigationController());
  container->setRightViewController(panel);
  // The navigation controller that already holds the list becomes the container's main side, so
  // the container is put into the window only after openList() has loaded it.
  host.window().setRootViewController(container);
  host.settle();
  // Taps the album button, then waits for the panel to be open and for its rows to arrive: at
  // least 2, the create row and the one album of the reply. False means no cell or no open, filled
  // panel in time.
  auto reveal = [&](uint64_t row) {
    auto cell = cellAt(*list, row);
    if (!cell) return false;
    host.driver().tapView(*cell->operationView()->albumButton());
    return host.waitFor([&] { return container->isRightPanelOpen() && panel->rows().cellItemsCount() >= 2; });
  };
  ASSERT_TRUE(reveal(0));
  EXPECT_EQ(panel->postItem()->qvId(), "p1");
  EXPECT_EQ(panel->albumItem(), nullptr);
  EXPECT_TRUE(panel->bottomBar()->isHidden());
  EXPECT_EQ(panel->opener(), list);
  EXPECT_DOUBLE_EQ(panel->tableView()->frame().height(), list->view()->bounds().height());
  auto cover = panel->coverView();
  ASSERT_TRUE(cover);
  // The cover lies on the navigation controller's view, so it moves left with the list and catches
  // touches on the part still visible.
  EXPECT_EQ(cover->superview(), host.navigationController()->view());
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("feed-album-panel");
  // The panel's dark header bar on the right half, the album's row under the
  // create row; the list pushed left by half the screen.
  EXPECT_TRUE(picture.isNear({375 * 0.75, 30}, 0x262626, 6)) << std::hex << picture.rgbaAt({281, 30});
  EXPECT_LE(host.navigationController()->view()->frame().maxX(), 375 / 2.0 + 0.5);
  ASSERT_EQ(panel->rows().cellItemForRow(1)->as<QVAlbumItem>()->title(), "旅行");

  // A tap on the cover (the list's visible part) closes the panel and takes the cover away.
  host.driver().tap({60, 300});
  ASSERT_TRUE(host.waitFor([&] { return !container->isRightPanelOpen(); }));
  // The test's own pointer keeps the cover alive after the panel has let go of it, so it can still
  // be asked whether it left the view.
  EXPECT_FALSE(cover->superview());
  EXPECT_FALSE(panel->coverView());
  host.settle();
  EXPECT_NEAR(host.navigationController()->view()->frame().x(), 0, 0.5);

  // A pan on the cover closes it as well.
  host.settle();
  ASSERT_TRUE(reveal(0));
  // Starts at x = 60, on the strip of the list left visible, and moves 60 points across and 20
  // down, enough to count as a pan and not a tap.
  host.driver().drag({60, 300}, {120, 320});
  ASSERT_TRUE(host.waitFor([&] { return !container->isRightPanelOpen(); }));
  EXPECT_FALSE(panel->coverView());

  // "AlbumChanged" and the player's next post close it too.
  for (const char* name : {"AlbumChanged", kQVTFeedPlayerObjectPlaylistNext}) {
    SCOPED_TRACE(name);
    host.settle();
    ASSERT_TRUE(reveal(0));
    EXPECT_EQ(panel->postItem()->qvId(), "p1");
    // Posted directly with no object, so neither an album edit nor real playback is needed. Each
    // round opens the panel anew, as the one before has closed it.
    fnd::NotificationCenter::defaultCenter().post(name, nullptr);
    ASSERT_TRUE(host.waitFor([&] { return !container->isRightPanelOpen(); }));
    EXPECT_FALSE(panel->coverView());
  }

  // Signed out: the login screen, no panel.
  host.settle();
  // Signing out only now, with the panel closed, leaves the list and container as they were, so
  // the account is the only thing that differs from the earlier taps.
  WSQVAccountItem::getInstance()->setAccessToken(std::nullopt);
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
  // The button is tapped directly and not through reveal(), which would wait for a panel that must
  // not open.
  host.driver().tapView(*cellAt(*list, 0)->operationView()->albumButton());
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(host.navigationController()->presentedViewController() || list->presentedViewController());
  EXPECT_FALSE(container->isRightPanelOpen());
  EXPECT_FALSE(panel->coverView());
}
