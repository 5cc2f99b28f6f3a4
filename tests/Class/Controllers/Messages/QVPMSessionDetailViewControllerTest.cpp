// The conversation screen against the loopback API: the empty conversation,
// the page shown oldest first, the 6-second poll on the virtual clock merging
// only newer ids and waiting while a send runs, a push polling at once, a
// sent text becoming the service's copy, a text lost to "no network" coming
// back with its failure button when the conversation opens again,
// deleting a message recomputing the date row below it, the status-bar
// strip keeping the bar's colour over a scrolled conversation, a first send's
// failures (kept failed or dropped), and a resend that reads the newest page
// first (a stored copy is not sent twice; a page that cannot be read sends
// nothing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/Messages/QVChatManager.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageCell.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/PostDetail/QVImageViewer.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/ApiRoutes.h"
#include "tests/Class/Controllers/Messages/MessagesTestSupport.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// A pixel counts as the user's bubble when its three channels each differ by less than 8 from
// (162, 232, 93). A red of 155 passes with a difference of 7, 154 does not with 8, so edge pixels
// blended towards white fall out of the count.
bool pmGreen(uint32_t p) {
  return std::abs(testsupport::pixels::red(p) - 162) < 8 && std::abs(testsupport::pixels::green(p) - 232) < 8 &&
         std::abs(testsupport::pixels::blue(p) - 93) < 8;
}
// A one-sided test for the failure button's red. White fails it because its green channel is 255,
// not under 120, and the bubble's green fails it because its red is about 162, not over 180. So
// neither the background nor the bubble adds to a count taken beside them.
bool pmFailRed(uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 120; }
// Looking at the red channel is enough to find ink: white has red 255 and the user's green bubble
// about 162, so both stay out and the dark text inside either bubble is what counts.
bool pmDark(uint32_t p) { return testsupport::pixels::red(p) < 100; }

// The first page, the 6-second poll and the read before a resend ask for this same path. A request
// count on it therefore mixes the three, which is why the tests take the count just before the
// step they measure and compare with the difference.
constexpr const char* kMessagesPath = "/api/v2/inbox/session/messages";
constexpr const char* kSendPath = "/api/v1/inbox/session/message";
// Milliseconds since 1970, fixed so that the hand-written replies can be placed on the same scale
// as the entries: a reply with createTime 1700000240000 lies 240000 ms, or 4 minutes, after it.
constexpr double kBase = 1'700'000'000'000.0;

// Entries newest first: (id, sender, minutes after kBase, text).
struct Entry {
  // Written into the reply as a JSON string, so the entry 12 comes back from the screen as the id
  // "12".
  int id;
  // Serves as both the sender's id and name in the reply. "me" is the signed-in account, whose
  // messages are the green ones on the right; "u2" is the partner that openConversation sets.
  const char* sender;
  // Multiplied by 60000 to reach milliseconds, so 3 becomes kBase + 180000. The gaps between
  // neighbouring entries decide which rows carry a date.
  double minutes;
  // A borrowed pointer: the string it points to must outlive the call to page(). The text goes
  // into the JSON unescaped, so it must hold no double quote, backslash or control character.
  const char* text;
};

// Builds the service's reply for a messages page. The entries keep the order they are given in,
// which must be newest first as the service sends them; the screen does the reversing. No entries
// give "list":[], the empty conversation.
std::string page(const std::vector<Entry>& entries, bool more = false) {
  std::string list;
  for (const auto& e : entries) {
    if (!list.empty()) list += ",";
    // The time is cast to long long before it is printed, because std::to_string of a double would
    // write 1700000000000.000000 with six decimals where the hand-written replies have a plain
    // integer.
    list += R"({"id":")" + std::to_string(e.id) + R"(","type":"text","msg":")" + e.text + R"(","sender":{"id":")" +
            e.sender + R"(","name":")" + e.sender + R"("},"createTime":)" +
            std::to_string(static_cast<long long>(kBase + e.minutes * 60000)) + "}";
  }
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[)" + list + R"(],"hasMore":)" +
         (more ? "true" : "false") + "}}}";
}

// Fixture for an open conversation between the signed-in "me" and "u2" over the scripted API. A
// test usually routes a reply, opens the screen, waits for its rows, then changes the route so
// that the next poll, send or resend meets the new answer. The helpers read the rows from the
// screen's own data, the pictures check what is drawn.
class QVPMSessionDetailViewControllerTest : public testsupport::ScreenTest {
 protected:
  // Signing in runs before the test body, so the account is there when a test adds failure records
  // or opens the screen. Its id is the first half of the session id "me.u2" under which the chat
  // manager keeps failed messages.
  QVPMSessionDetailViewControllerTest() { messagestest::signInAs("me", "我"); }
  ~QVPMSessionDetailViewControllerTest() override { messagestest::signOut(); }

  // Opens a new screen on each call with the partner set before it is shown. Tests that call it
  // twice rely on this: what the second screen shows must come from stored pages, failure records
  // or the service, not from the first screen's rows.
  std::shared_ptr<QVPMSessionDetailViewController> openConversation() {
    auto partner = std::make_shared<QVPersonItem>();
    partner->setQvId("u2");
    partner->setName("小雨");
    auto screen = std::make_shared<QVPMSessionDetailViewController>();
    screen->setPersonItem(partner);
    host.open(screen);
    return screen;
  }
  // Runs the main loop while the clock moves on by the seconds.
  void runFor(double seconds) {
    // The end is fixed on the test clock first, and the wait's own limit is one second longer than
    // the span, so the clock reaching the end finishes the wait rather than the limit. The limit
    // is the fallback.
    const double end = time.now() + seconds;
    host.waitFor([&] { return time.now() >= end; }, seconds + 1);
  }
  // The messages' words in row order, top to bottom, so a comparison checks order and duplicates
  // at once. A message without words, such as a picture, gives an empty string and keeps its place
  // in the list.
  static std::vector<std::string> texts(const QVPMSessionDetailViewController& screen) {
    std::vector<std::string> out;
    for (const auto& row : screen.rows().objectsOfClass<QVPrivateMessageItem>())
      out.push_back(row->message().value_or(""));
    return out;
  }
  // Counts message items alone. The tip of an empty conversation is a row of another class, so a
  // screen that shows the tip still has a count of 0.
  static size_t messageRows(const QVPMSessionDetailViewController& screen) {
    return screen.rows().objectsOfClass<QVPrivateMessageItem>().size();
  }
};

TEST_F(QVPMSessionDetailViewControllerTest, EmptyConversationShowsItsTip) {
  api.route("GET", kMessagesPath, page({}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return screen->rows().firstCellItemForClass<FWTableEmptyCellItem>() != nullptr; }));
  EXPECT_EQ(screen->title(), "小雨");
  auto picture = host.render();
  picture.write("empty");
  // The area starts below the 64-point bar and leaves 40 points free on both sides (40 + 295 = 335
  // of 375), so the bar's title cannot be taken for the tip.
  EXPECT_GT(picture.countWhere({40, 64, 295, 600}, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 50u)
      << "the tip is drawn";
  // Polls add nothing to an empty conversation.
  api.route("GET", kMessagesPath, page({{5, "u2", 1, "迟到的"}}));
  // Half a second past one 6-second interval. The route already holds message 5, so a poll that
  // merged into an empty conversation would raise the count to 1.
  runFor(6.5);
  EXPECT_EQ(messageRows(*screen), 0u);
}

TEST_F(QVPMSessionDetailViewControllerTest, PageOldestFirstThenPollsMergeNewerIds) {
  // Given newest first, at 10, 9 and 0 minutes. The screen has to turn them round, and the gaps
  // seen from top to bottom become 9 minutes and then 1.
  api.route("GET", kMessagesPath, page({{30, "me", 10, "好的"}, {20, "u2", 9, "七点见"}, {10, "u2", 0, "晚上吃饭吗"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 3; }));
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"晚上吃饭吗", "七点见", "好的"}));
  auto rows = screen->rows().objectsOfClass<QVPrivateMessageItem>();
  auto first = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(0));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->showDate()) << "the first message is dated";
  auto second = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(1));
  // A row's date depends on the gap to the row above it. In these tests gaps of 3, 4, 6 and 9
  // minutes bring a date and a gap of 1 minute does not, so test data near the limit should keep
  // clear of the range between 1 and 3.
  EXPECT_TRUE(second->showDate()) << "9 minutes after";
  auto third = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(2));
  EXPECT_FALSE(third->showDate()) << "1 minute after";
  auto picture = host.render();
  picture.write("page");
  // The partner's two bubbles on the left with their text, the user's green one on the right.
  EXPECT_GT(picture.countWhere({70, 64, 120, 200}, pmDark), 50u);
  // The areas split the 375-point width at x = 187: no green at all in the left half, and plenty
  // of it in the remaining 188 points, prove the side on which the user's bubble stands.
  EXPECT_EQ(picture.countWhere({0, 64, 187, 400}, pmGreen), 0u);
  EXPECT_GT(picture.countWhere({187, 64, 188, 400}, pmGreen), 500u);
  // The date rows over the first two messages.
  EXPECT_GT(picture.countWhere({150, 70, 75, 20}, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 10u);

  // Three newer messages arrive: appended oldest first, the known ones not again.
  api.route("GET", kMessagesPath,
            page({{60, "u2", 16, "六"}, {50, "u2", 15, "五"}, {40, "u2", 11, "四"}, {30, "me", 10, "好的"}}));
  // Counted after the first page is in and before the clock moves. The 6.1 seconds that follow
  // hold one poll tick, so the count must grow by exactly one; a longer run could take in a second
  // tick.
  const size_t asked = api.requestsTo(kMessagesPath);
  runFor(6.1);
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 6; }));
  EXPECT_EQ(api.requestsTo(kMessagesPath), asked + 1);
  // The polled page has four entries but message 30 is known already, so three rows join the three
  // that are there. A merge that ignored known ids would show "好的" twice.
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"晚上吃饭吗", "七点见", "好的", "四", "五", "六"}));
  auto five = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(4));
  EXPECT_TRUE(five->showDate()) << "4 minutes after the message above";
  auto six = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(5));
  EXPECT_FALSE(six->showDate()) << "1 minute after the message above";
}

TEST_F(QVPMSessionDetailViewControllerTest, APartnersMessageStoredJustBeforeTheUsersSendIsShownByTheNextPoll) {
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }));
  // The partner's 11 reaches the service just before the user's send, which becomes 12.
  testsupport::RouteReply held;
  // The reply is held at the server, so the send stays open until release(). Its id 12 and its
  // time, kBase plus 4 minutes, agree with the entry 12 in the page routed next; the poll can then
  // recognise the sent message as one it has.
  held.body = R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"12","type":"text","msg":"在的",)"
              R"("sender":{"id":"me"},"createTime":1700000240000}})";
  held.hold = true;
  api.routes.add("POST", "/api/v1/inbox/session/message", held);
  // Message 11 has a lower id than the user's 12, which the screen will know first. A poll that
  // took in only ids above the highest known one would pass over 11 for good, and this page is
  // what tells the two ways apart.
  api.route("GET", kMessagesPath, page({{12, "me", 4, "在的"}, {11, "u2", 3, "你在吗？"}, {10, "u2", 0, "在吗"}}));
  const size_t sends = api.requestsTo(kSendPath);
  screen->postPMWithText("在的");
  ASSERT_TRUE(api.runMainLoopUntilRequestsTo(kSendPath, sends + 1));
  // Let go only after the request has reached the server, so the row goes through its unsent state
  // first and the service's copy replaces it afterwards.
  api.server().release();
  auto sent = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  ASSERT_TRUE(host.waitFor([&] { return !sent->message()->isFake(); }));
  ASSERT_EQ(texts(*screen), (std::vector<std::string>{"在吗", "在的"}));
  // The next poll shows the partner's message in its place, above the user's.
  const size_t polls = api.requestsTo(kMessagesPath);
  runFor(6.1);
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 3; }));
  EXPECT_EQ(api.requestsTo(kMessagesPath), polls + 1);
  // The late message has to be put in by its place in the conversation: appended at the end it
  // would stand below the user's reply, which was stored after it.
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"在吗", "你在吗？", "在的"}));
  auto partners = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(1));
  ASSERT_TRUE(partners);
  EXPECT_TRUE(partners->showDate()) << "3 minutes after the message above";
  auto users = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(2));
  // Putting a row in changes the gap of the row beneath. The user's message was 4 minutes after
  // the first one and had a date; measured from the partner's at minute 3 it is 1 minute, so its
  // date must go.
  EXPECT_FALSE(users->showDate()) << "1 minute after the partner's, no longer 4 after the first";
  // Later polls add nothing twice.
  runFor(6.1);
  // The ids 10, 11 and 12 are all shown by now and the route still returns the same three, so one
  // more poll must leave the count at 3.
  EXPECT_EQ(messageRows(*screen), 3u);
}

TEST_F(QVPMSessionDetailViewControllerTest, TheStripAboveTheBarKeepsTheBarsColourOverScrolledMessages) {
  // Thirty messages, the user's green ones among them, longer than the screen.
  std::vector<Entry> entries;
  // Owns the strings that the entries point into. It is filled completely before the first c_str()
  // is taken, because a later push_back could move the strings and leave the pointers dangling.
  std::vector<std::string> words;
  // Counts down, so words[0] belongs to i = 29, and words[29 - i] below finds the text for i. The
  // entries run from id 129 at minute 290 down to id 100 at minute 0, newest first as page()
  // needs.
  for (int i = 29; i >= 0; --i) words.push_back("第" + std::to_string(i) + "句话说得很长很长很长");
  for (int i = 29; i >= 0; --i)
    entries.push_back({100 + i, i % 2 ? "me" : "u2", double(i * 10), words[29 - i].c_str()});
  api.route("GET", kMessagesPath, page(entries));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 30; }));
  auto table = screen->tableView();
  ASSERT_GT(table->contentSize().height, 2 * table->bounds().height());
  // The bar's colour (252, 252, 252 at 0.99 over the white screen): nothing else in the strip.
  auto barColour = [](uint32_t p) {
    using namespace testsupport::pixels;
    // 0.99 of 252 plus 0.01 of the white behind gives 252.03, so a tolerance of 3 leaves room for
    // rounding. The green bubble, with a red of about 162, is far outside it.
    return std::abs(red(p) - 252) <= 3 && std::abs(green(p) - 252) <= 3 && std::abs(blue(p) - 252) <= 3;
  };
  const ui::Rect strip{0, 0, 375, 20};
  // 375 by 20 points with four pixels each make 30000. The check below asks for exactly this
  // number, so a single pixel of a message showing through the strip fails it.
  const size_t all = 375 * 20 * 4;  // drawn at scale 2
  // Scrolled so that bubbles (grey-edged, dark text, the user's green) lie under the strip and the bar.
  for (double y : {300.0, 333.0, 517.0}) {
    // The offset is set directly, without a drag, so the picture is taken at a known position.
    // Several offsets put different parts of the rows under the strip: a bubble's edge, its text,
    // or the space between rows.
    table->setContentOffset({0, y});
    host.settle();
    auto picture = host.render();
    if (y == 300.0) picture.write("scrolled-under-the-strip");
    // Something is under the strip: the messages show right below the bar.
    EXPECT_GT(picture.countWhere({0, 65, 375, 200}, [](uint32_t p) { return testsupport::pixels::red(p) < 120; }), 50u)
        << y;
    EXPECT_EQ(picture.countWhere(strip, barColour), all) << "the strip shows the bar's colour alone at " << y;
    EXPECT_EQ(picture.countWhere(strip, pmGreen), 0u) << y;
    // The strip and the bar are one colour.
    EXPECT_TRUE(barColour(picture.rgbaAt({4, 10})) && barColour(picture.rgbaAt({4, 40})));
  }
}

TEST_F(QVPMSessionDetailViewControllerTest, StoredPageFirstThenTheNetworksPage) {
  api.route("GET", kMessagesPath, page({{20, "u2", 3, "二"}, {10, "u2", 0, "一"}}));
  {
    // This first screen is there to have the two-message page stored. The second opening can then
    // show something before the network has answered.
    auto screen = openConversation();
    ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
  }
  testsupport::RouteReply held;
  held.body = page({{30, "u2", 5, "三"}, {20, "u2", 3, "二"}, {10, "u2", 0, "一"}});
  held.hold = true;
  api.routes.add("GET", kMessagesPath, held);
  const size_t pagesAsked = api.requestsTo(kMessagesPath);
  auto screen = openConversation();
  // The network's reply is on hold, so the two rows can only come from the stored page. Message 30
  // is in the held reply and must not be there yet.
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
  EXPECT_TRUE(screen->pmItemsSet().empty()) << "ids of the stored page are not remembered";
  // The network's page is asked for after the stored one showed.
  ASSERT_TRUE(api.runMainLoopUntilRequestsTo(kMessagesPath, pagesAsked + 1));
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 3; }));
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"一", "二", "三"}));
  // The ids are remembered from the network's page, three of them, while the stored page left the
  // set empty. The set is what keeps later polls from adding a message again.
  EXPECT_EQ(screen->pmItemsSet().size(), 3u);
  // Each first page asks the data hub to reload the unread counters.
  EXPECT_GE(api.requestsTo("/api/v1/countEx"), 1u);
}

TEST_F(QVPMSessionDetailViewControllerTest, PushPollsAtOnce) {
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }));
  api.route("GET", kMessagesPath, page({{11, "u2", 1, "在吗？"}, {10, "u2", 0, "在吗"}}));
  // Stands for a push that arrives while the conversation is open. The wait after it is limited to
  // 1 second, well under the 6 of the regular poll, so the new row has to come from the
  // notification.
  fnd::NotificationCenter::defaultCenter().post(QVPMSessionDetailViewController::kPushReceivedNotification);
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }, 1));
}

TEST_F(QVPMSessionDetailViewControllerTest, SentTextBecomesTheServiceCopyAndPollsWaitMeanwhile) {
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }));
  testsupport::RouteReply held;
  held.body = R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"12","type":"text","msg":"在的",)"
              R"("sender":{"id":"me"},"createTime":1700000120000}})";
  held.hold = true;
  api.routes.add("POST", "/api/v1/inbox/session/message", held);
  const size_t sends = api.requestsTo(kSendPath);
  screen->postPMWithText("在的");
  ASSERT_EQ(messageRows(*screen), 2u);
  // The row object is kept for the rest of the test: the send changes the message inside this row
  // from the unsent one to the service's copy, so the same pointer shows both states.
  auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  EXPECT_TRUE(row->showSipnner());
  EXPECT_TRUE(row->message()->isFake());
  // Taken while the send is under way. The clock then moves 12.5 seconds, past the ticks at 6 and
  // 12, and an unchanged count proves that both were skipped.
  const size_t polls = api.requestsTo(kMessagesPath);
  ASSERT_TRUE(api.runMainLoopUntilRequestsTo(kSendPath, sends + 1));
  // The clock moves past two poll ticks while the send waits at the server.
  const double end = time.now() + 12.5;
  // advanceWhileBusy lets the clock move on although a request is still open. The send is held at
  // the server on purpose, so waiting for quiet first would not get the clock to the poll ticks.
  fnd::RunLoop::main().runUntil([&] { return time.now() >= end; }, 13, {.advanceWhileBusy = true});
  EXPECT_EQ(api.requestsTo(kMessagesPath), polls) << "no poll while the send runs";
  host.render().write("sending");
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return !row->message()->isFake(); }));
  EXPECT_EQ(row->message()->qvId(), "12");
  EXPECT_FALSE(row->showSipnner());
  // The new id must join the remembered ones as soon as the send succeeds, because the next poll's
  // page will hold message 12 too and would otherwise add it a second time.
  EXPECT_EQ(screen->pmItemsSet().count("12"), 1u);
}

TEST_F(QVPMSessionDetailViewControllerTest, TextLostToNoNetworkComesBackWithItsButton) {
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  {
    auto screen = openConversation();
    ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }));
    const std::string apiHost = api.host();
    // Sends the request to a loopback port where no server is expected, which stands for a lost
    // network. The host is a global setting, so the real one is saved first and put back once the
    // send has ended; the second opening needs it to read its page.
    setWSURLStringHost("127.0.0.1:1");
    screen->postPMWithText("信号不好");
    ASSERT_TRUE(host.waitFor([&] { return !QVChatManager::getInstance()->postInProgress(); }));
    setWSURLStringHost(apiHost);
    auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
    EXPECT_FALSE(row->showSipnner());
    // The session id is the user's id, a dot and the partner's id. The record lies in the shared
    // chat manager rather than in the screen, which is how the text survives until the
    // conversation is opened again.
    EXPECT_EQ(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").size(), 1u);
  }
  const size_t pagesBefore = api.requestsTo(kMessagesPath);
  auto again = openConversation();
  // The page from the cache, then the service's (which builds the rows again).
  ASSERT_TRUE(host.waitFor([&] {
    // Two rows alone are not enough to go on: the stored page shows them already, and the
    // network's page then builds the rows anew. A row taken between the two would no longer be the
    // one on the screen, so the wait also asks for the second request to be over.
    return messageRows(*again) == 2 && api.requestsTo(kMessagesPath) == pagesBefore + 1 &&
           !again->pmRequestModel()->inProgress();
  }));
  EXPECT_EQ(texts(*again), (std::vector<std::string>{"在吗", "信号不好"}));
  host.settle();
  auto picture = host.render();
  picture.write("failed");
  EXPECT_GT(picture.countWhere({150, 150, 80, 80}, pmFailRed), 50u) << "the failure button beside the bubble";
  EXPECT_GT(picture.countWhere({187, 150, 188, 80}, pmGreen), 500u);
  auto failed = again->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(failed->cell());
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->operationButton()->isHidden());

  // Resent by the person with success: the newest page is read first (it does
  // not hold the message), then it is sent, and its record goes.
  api.route("POST", "/api/v1/inbox/session/message",
            R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"13","type":"text","msg":"信号不好",)"
            R"("sender":{"id":"me"},"createTime":1700000120000}})");
  host.driver().tapView(*cell->operationButton());
  host.settle();
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));  // 重新发送
  ASSERT_TRUE(host.waitFor([&] { return !failed->message()->isFake(); }));
  EXPECT_TRUE(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").empty());
  // One request was the second opening's own page and one is the resend's check whether the
  // service holds the message, which makes two more than before.
  EXPECT_EQ(api.requestsTo(kMessagesPath), pagesBefore + 2) << "the newest page read before the send";
  // The first attempt went to the unreachable address and did not arrive at this server, so the
  // resend is the one request it has seen.
  EXPECT_EQ(api.requestsTo("/api/v1/inbox/session/message"), 1u);
  EXPECT_EQ(texts(*again), (std::vector<std::string>{"在吗", "信号不好"}));
  host.settle();
  EXPECT_EQ(host.render().countWhere({150, 150, 80, 80}, pmFailRed), 0u) << "no failure button any more";
}

TEST_F(QVPMSessionDetailViewControllerTest, FailureButtonOffersResendAndDelete) {
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  // Its time is one minute after the page's message, so the failed text belongs below it and the
  // last row is the one to look at.
  auto failed = messagestest::fakeText("没发出去", kBase + 60000);
  // The record is added before the screen opens. The screen reads the failed messages for its
  // session while it shows the page, so one message from the service and one record make the two
  // rows.
  QVChatManager::getInstance()->failpmAddPMItemSessionId(*failed, "me.u2");
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
  host.settle();
  auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
  ASSERT_TRUE(cell);
  host.driver().tapView(*cell->operationButton());
  host.settle();
  auto sheets = ui::ActionSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(sheets[0]->numberOfButtons(), 3);
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "重新发送");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "删除");
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(2), "取消");
  host.render().write("failure-sheet");
  ASSERT_TRUE(host.driver().chooseActionSheetButton(1));
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }, 2));
  EXPECT_TRUE(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").empty());
  EXPECT_EQ(api.requestsTo("/api/v1/inbox/session/message"), 0u) << "deleting a failed message asks nothing";
}

TEST_F(QVPMSessionDetailViewControllerTest, LongPressCopiesOrDeletes) {
  api.route("GET", kMessagesPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[)"
            R"({"id":"20","type":"image","sender":{"id":"u2"},"createTime":1700000060000},)"
            R"({"id":"10","type":"text","richText":"看<a href=\"http://x.example/a\">这里</a>","sender":{"id":"u2"},)"
            R"("createTime":1700000000000}],"hasMore":false}}})");
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
  host.settle();
  auto text = std::dynamic_pointer_cast<QVPrivateMessageCell>(screen->rows().cellItemForRow(0)->cell());
  auto picture = std::dynamic_pointer_cast<QVPrivateMessageCell>(screen->rows().cellItemForRow(1)->cell());
  ASSERT_TRUE(text && picture);
  // The driver presses at a point of the window, while a view's bounds are in its own coordinates,
  // so the rectangle is converted before its middle is taken.
  auto centre = [&](const ui::View& v) {
    ui::Rect r = v.convertRectToView(v.bounds(), host.windowRef().get());
    return ui::Point{r.x() + r.width() / 2, r.y() + r.height() / 2};
  };
  host.driver().longPress(centre(*picture->pmContentView()));
  host.settle();
  auto sheets = ui::ActionSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->numberOfButtons(), 2) << "a picture offers only 删除";
  // The first sheet is closed before the second long press. A sheet left open would lie over the
  // messages and make the count of visible sheets wrong.
  ASSERT_TRUE(host.driver().chooseActionSheetButton(1));
  host.settle();

  host.driver().longPress(centre(*text->pmContentView()));
  host.settle();
  sheets = ui::ActionSheet::visibleSheets();
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(sheets[0]->numberOfButtons(), 3);
  EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "复制");
  ASSERT_TRUE(host.driver().chooseActionSheetButton(0));
  host.settle();
  // The message came with richText alone, "看" followed by a link around "这里". Copying has to take
  // the words as they are read, without the tag and the address.
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "看这里") << "the text without its link markup";
  EXPECT_TRUE(testsupport::toastReads(host, "评论内容已复制到剪切板"));
}

TEST_F(QVPMSessionDetailViewControllerTest, DeleteRecomputesTheDateRowBelow) {
  // Minutes 0, 5 and 6: the third message is 1 minute after the second and has no date. With the
  // second gone it follows the first by 6 minutes and needs one, so the deletion must work out the
  // row below again.
  api.route("GET", kMessagesPath, page({{30, "u2", 6, "三"}, {20, "u2", 5, "二"}, {10, "u2", 0, "一"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 3; }));
  auto second = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(1));
  auto third = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(2));
  ASSERT_TRUE(second && third);
  EXPECT_FALSE(third->showDate());
  // The delete action takes its row from a dictionary under the key "FWTableCellItem". The same
  // dictionary serves both attempts, which works because a refused deletion leaves the row in the
  // list.
  const fnd::Value info(fnd::Dictionary{{"FWTableCellItem", fnd::Value(second)}});
  // Refused by the service: the spinner goes, the row stays.
  api.route("POST", "/api/v1/inbox/session/message/delete",
            R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})");
  // The refusal stands in the reply's meta.status. The row may go only after the service has
  // agreed, so this answer must leave all three messages, take the spinner away and leave no
  // request in the pool.
  screen->deletePrivateMessage(info);
  EXPECT_TRUE(ui::ProgressHUD::isVisible()) << "the spinner while the service deletes";
  EXPECT_TRUE(host.windowRef()->isUserInteractionEnabled()) << "the window stays usable";
  auto spinning = host.render();
  spinning.write("deleting");
  // The dark spinner box in the window's middle.
  EXPECT_GT(spinning.countWhere({137, 283, 100, 100}, [](uint32_t p) { return testsupport::pixels::red(p) < 90; }),
            2000u);
  ASSERT_TRUE(host.waitFor([&] { return !ui::ProgressHUD::isVisible(); }));
  host.settle();
  EXPECT_EQ(messageRows(*screen), 3u);
  EXPECT_TRUE(screen->requestPool().empty());

  api.route("POST", "/api/v1/inbox/session/message/delete", R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
  screen->deletePrivateMessage(info);
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  EXPECT_TRUE(third->showDate()) << "6 minutes after the first message now above it";
  // The request has to name the message that was deleted, id 20, and not its row number or its
  // neighbour.
  EXPECT_EQ(api.requests().back().body.find("message=20") != std::string::npos, true);
}

}  // namespace

// The unnamed namespace is closed above, but its fixture and helpers can still be used here,
// because such names are visible in the rest of the same source file.
TEST_F(QVPMSessionDetailViewControllerTest, BubbleTapsOpenThePictureFullScreenAndTheSendersProfile) {
  // The download cache is shared by the whole process. Emptying it makes the photo come from the
  // route below and not from a picture kept by an earlier test.
  WSDownloadCache::getInstance()->reset();
  api.routes.add("GET", "/pm/photo.png",
                 {200, testsupport::pixels::solidPng(0x8040C0, 320), {{"Content-Type", "image/png"}}});
  api.route("GET", kMessagesPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[)"
            R"({"id":"20","type":"image","image":{"id":"i1","urlPattern":"http://)" +
                api.host() +
                R"(/pm/photo.png"},"sender":{"id":"u2","name":"小雨"},"createTime":1700000060000},)"
                R"({"id":"10","type":"text","msg":"你好","sender":{"id":"u2","name":"小雨"},)"
                R"("createTime":1700000000000}],"hasMore":false}}})");
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
  host.settle();
  auto bubble = std::dynamic_pointer_cast<QVPrivateMessageCell>(screen->rows().cellItemForRow(1)->cell());
  ASSERT_TRUE(bubble);
  auto photo = bubble->photoImageView();

  host.driver().tapView(*photo);
  auto viewer = QVImageViewer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return viewer->showing(); }));
  EXPECT_EQ(viewer->imageUrl(), "http://" + api.host() + "/pm/photo.png");
  // The viewer has to start from the bubble's place in the window and end at the window's full
  // bounds. The photo's rectangle is converted to window coordinates, since its own bounds say
  // nothing about where it stands.
  EXPECT_EQ(viewer->startFrame(), photo->convertRectToView(photo->bounds(), host.windowRef().get()));
  EXPECT_EQ(viewer->endFrame(), host.window().bounds());
  ASSERT_TRUE(host.waitFor([&] { return viewer->imageView()->image() != nullptr; }));
  // A condition that is always false turns the wait into a plain half second of running, enough
  // here for the zoom to reach its end before the picture is taken.
  host.waitFor([] { return false; }, 0.5);
  auto shot = host.render();
  shot.write("pm-photo-fullscreen");
  // The photo is square and the window taller than wide, so the picture cannot cover the full
  // height: the window's middle shows the photo's colour, and a point near the top shows the black
  // around it.
  EXPECT_TRUE(shot.isNear({187, 333}, 0x8040C0, 8)) << std::hex << shot.rgbaAt({187, 333});
  EXPECT_TRUE(shot.isNear({187, 60}, 0x000000, 8));
  host.driver().tap({187, 60});
  host.waitFor([] { return false; }, 0.5);
  EXPECT_FALSE(viewer->showing());

  // The sender's avatar opens the sender's profile.
  host.driver().tapView(*bubble->avatarView());
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  auto profile =
      std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(profile->personItem()->qvId(), "u2");
}

// A send answered with an empty body is kept as failed (the message may not
// have been stored). A resend reads the conversation's newest page first: a
// copy the service did store takes the failed row's place and nothing is sent
// twice; without one the message is sent again.
TEST_F(QVPMSessionDetailViewControllerTest, AnEmptyReplyKeepsTheMessageFailedAndAResendDoesNotSendAStoredOneTwice) {
  constexpr const char* kSendPath = "/api/v1/inbox/session/message";
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }));
  host.settle();
  struct Case {
    const char* name;
    // Decides whether the newest page holds a copy of the message. With a copy the total stays at
    // 1 send, without one it becomes 2.
    bool stored;
  };
  for (const Case& c : {Case{"the service stored it", true}, Case{"the service did not", false}}) {
    SCOPED_TRACE(c.name);
    // The rounds use different words because both run on the same open screen. The search by text
    // at the end would otherwise also count the message left by the first round.
    const std::string text = c.stored ? "到了吗" : "还在吗";
    api.routes.add("POST", kSendPath, testsupport::faulty(testsupport::ReplyFault::kEmptyBody));
    const size_t sendsBefore = api.requestsTo(kSendPath);
    screen->postPMWithText(text);
    auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
    ASSERT_TRUE(row);
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kSendPath) == sendsBefore + 1 && !row->showSipnner(); }));
    host.settle();
    // Exactly one in both rounds, since a round ends by waiting until the resend has cleared its
    // record.
    ASSERT_EQ(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").size(), 1u) << "kept as failed";
    auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
    ASSERT_TRUE(cell);
    auto failedPicture = host.render();
    failedPicture.write(c.stored ? "empty-reply-failed" : "empty-reply-failed-2");
    const ui::Rect button = cell->operationButton()->convertRectToView(cell->operationButton()->bounds(), nullptr);
    EXPECT_FALSE(cell->operationButton()->isHidden());
    EXPECT_GT(failedPicture.countWhere(button, pmFailRed), 20u) << "the failure button is drawn";

    // The newest page, as the service has it now; the reply to a second send is good.
    const double made = row->message()->createTime();
    // The copy has the user's id, the same words and a time 2 seconds after the row's own, taken
    // from the row because that was made by the test clock. Its id 77 differs from the resend's
    // 78, so the id shown later tells which way the message came.
    const std::string storedCopy = R"({"id":"77","type":"text","msg":")" + text +
                                   R"(","sender":{"id":"me","name":"我"},"createTime":)" +
                                   std::to_string(static_cast<long long>(made + 2000)) + "}";
    const std::string older =
        R"({"id":"10","type":"text","msg":"在吗","sender":{"id":"u2","name":"u2"},"createTime":)" +
        std::to_string(static_cast<long long>(kBase)) + "}";
    // Routed after the failed send, so the read before the resend meets it. The comma goes in
    // together with the copy; without one the list holds just the older message and stays valid
    // JSON.
    api.route("GET", kMessagesPath,
              R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[)" +
                  (c.stored ? storedCopy + "," : std::string()) + older + R"(],"hasMore":false}}})");
    api.route("POST", kSendPath,
              R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"78","type":"text","msg":")" + text +
                  R"(","sender":{"id":"me","name":"我"},"createTime":)" +
                  std::to_string(static_cast<long long>(made + 5000)) + "}}");
    const size_t pagesBefore = api.requestsTo(kMessagesPath);
    host.driver().tapView(*cell->operationButton());
    host.settle();
    ASSERT_TRUE(host.driver().chooseActionSheetButton(0));  // 重新发送
    // (A poll may have shown the stored copy meanwhile; either way it ends shown once.)
    ASSERT_TRUE(host.waitFor([&] {
      // The record going is part of the condition because the spinner alone does not show success:
      // it also stops when a resend fails.
      return !row->showSipnner() && QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").empty();
    }));
    host.settle();
    EXPECT_GT(api.requestsTo(kMessagesPath), pagesBefore) << "the newest page is read first";
    EXPECT_EQ(api.requestsTo(kSendPath), sendsBefore + (c.stored ? 1u : 2u));
    std::shared_ptr<QVPrivateMessageCellItem> shownRow;
    size_t copies = 0;
    // Goes through the rows again instead of trusting the earlier pointer, because the service's
    // copy may stand in a different row object. Counting the matches shows both a lost message and
    // a doubled one.
    for (size_t i = 0; i < screen->rows().cellItemsCount(); ++i) {
      auto r = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(screen->rows().cellItemForRow(i));
      if (r && r->message() && r->message()->message() == text) {
        ++copies;
        shownRow = r;
      }
    }
    ASSERT_EQ(copies, 1u) << "shown once";
    EXPECT_FALSE(shownRow->message()->isFake());
    EXPECT_EQ(shownRow->message()->qvId(), std::optional<std::string>(c.stored ? "77" : "78"));
    auto sent = host.render();
    sent.write(c.stored ? "resend-found-stored" : "resend-sent");
    auto shown = std::dynamic_pointer_cast<QVPrivateMessageCell>(shownRow->cell());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->operationButton()->isHidden());
    const ui::Rect bubble = shown->convertRectToView(shown->bounds(), nullptr);
    EXPECT_EQ(sent.countWhere(bubble, pmFailRed), 0u) << "no failure button any more";
    EXPECT_GT(sent.countWhere(bubble, pmGreen), 300u) << "the user's green bubble";
  }
}

// A resend whose read of the newest page fails, hangs or comes back unreadable
// sends nothing (the service may hold the message): the message stays failed
// with its button, the failure is drawn, and a resend once the page can be
// read sends it.
TEST_F(QVPMSessionDetailViewControllerTest, AResendWhosePageReadFailsSendsNothingAndSaysSo) {
  constexpr const char* kSendPath = "/api/v1/inbox/session/message";
  const std::string goodPage = page({{10, "u2", 0, "在吗"}});
  api.route("GET", kMessagesPath, goodPage);
  QVChatManager::getInstance()->failpmAddPMItemSessionId(*messagestest::fakeText("没发出去", kBase + 60000), "me.u2");
  auto screen = openConversation();
  // Waits for the page request to end as well as for the two rows. A page that arrived later could
  // build the rows again, and the row kept below has to stay the one on the screen through the
  // rounds.
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2 && !screen->pmRequestModel()->inProgress(); }));
  host.settle();
  // The send's route answers well from the start, so a count of 0 sends in the loop means that the
  // client held back, not that a send was tried and failed.
  api.route("POST", kSendPath,
            R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"13","type":"text","msg":"没发出去",)"
            R"("sender":{"id":"me"},"createTime":1700000120000}})");
  auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
  ASSERT_TRUE(row && row->message() && row->message()->isFake());
  // Fetches the cell from the row again on each call, as drawing and settling may have given the
  // row another one. It returns false when the row has no cell or the sheet has no such button,
  // which the callers assert on.
  auto resend = [&] {
    auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
    if (!cell) return false;
    host.driver().tapView(*cell->operationButton());
    host.settle();
    return host.driver().chooseActionSheetButton(0);  // 重新发送
  };
  for (testsupport::ReplyFault fault : testsupport::kReplyFaults) {
    SCOPED_TRACE(testsupport::replyFaultName(fault));
    api.routes.add("GET", kMessagesPath, testsupport::faulty(fault, {200, goodPage}));
    const size_t pages = api.requestsTo(kMessagesPath);
    // Counted before the tap, so that the hanging case can wait until the page request has reached
    // the server. The clock is moved after that: 20 seconds lie beyond the 10 plus 5 that the
    // client waits.
    const int requestsBefore = static_cast<int>(api.server().requests().size());
    ASSERT_TRUE(resend());
    if (fault == testsupport::ReplyFault::kHang) {
      // The client gives up waiting (its 10 s, half again for a body, and some).
      ASSERT_TRUE(api.server().runMainLoopUntilRequests(requestsBefore + 1));
      time.clock().advanceBy(20);
    }
    // Asks for more requests than before, not for exactly one more, because a regular poll uses
    // the same path and may fall into the wait.
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kMessagesPath) > pages && !row->showSipnner(); }));
    // The reply given up on goes now (to nobody), and no later one is held.
    if (fault == testsupport::ReplyFault::kHang) api.server().release();
    ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "the failure is drawn";
    EXPECT_EQ(api.requestsTo(kSendPath), 0u) << "nothing sent";
    EXPECT_EQ(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").size(), 1u);
    // Clears the message that was just checked, so that the next round cannot pass on a toast left
    // from this one.
    testsupport::toastsDone();
    host.settle();
    auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
    ASSERT_TRUE(cell);
    const ui::Rect button = cell->operationButton()->convertRectToView(cell->operationButton()->bounds(), nullptr);
    EXPECT_GT(host.render().countWhere(button, pmFailRed), 20u) << "still failed, its button drawn";
  }
  api.route("GET", kMessagesPath, goodPage);
  ASSERT_TRUE(resend());
  ASSERT_TRUE(host.waitFor([&] { return !row->message()->isFake(); }));
  EXPECT_EQ(row->message()->qvId(), "13");
  // The total over the whole test: the rounds with a failed read sent nothing, and the resend
  // after the good page is the one request.
  EXPECT_EQ(api.requestsTo(kSendPath), 1u);
  EXPECT_TRUE(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").empty());
}

// A first send whose reply fails, hangs or comes back unreadable: a reply
// that arrived but cannot be used as the sent message (a "response" that is
// not an object) drops the row as the service's answer is unusable; every
// other failure (the service's error, a time-out, not JSON, an empty body:
// the message may or may not be stored) keeps it failed with its button.
TEST_F(QVPMSessionDetailViewControllerTest, AFirstSendsFailureKeepsTheMessageFailedOrDropsAnUnusableAnswer) {
  constexpr const char* kSendPath = "/api/v1/inbox/session/message";
  api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1 && !screen->pmRequestModel()->inProgress(); }));
  host.settle();
  struct Case {
    testsupport::ReplyFault fault;
    // Whether the row must stay as failed after this reply. It is false for the reply whose
    // "response" is not an object, the one case here in which the message is dropped.
    bool kept;
  };
  const Case cases[] = {{testsupport::ReplyFault::kServerError, true},
                        {testsupport::ReplyFault::kNotJson, true},
                        {testsupport::ReplyFault::kResponseNotObject, false},
                        {testsupport::ReplyFault::kEmptyBody, true},
                        {testsupport::ReplyFault::kHang, true}};
  // Runs along with the failure records, which are not cleared between rounds. Over the five cases
  // it goes 1, 2, 2, 3, 4, standing still at the dropped message.
  size_t kept = 0;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::replyFaultName(c.fault));
    // Numbered from 第1条 to 第5条, so that the search through the texts finds this round's message
    // and not one kept from an earlier round.
    const std::string text = "第" + std::to_string(++n) + "条";
    api.routes.add("POST", kSendPath, testsupport::faulty(c.fault));
    const int requestsBefore = static_cast<int>(api.server().requests().size());
    screen->postPMWithText(text);
    auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
    ASSERT_TRUE(row && row->message() && row->message()->message() == text);
    if (c.fault == testsupport::ReplyFault::kHang) {
      // The client gives up waiting (its 10 s, half again for a body, and some).
      ASSERT_TRUE(api.server().runMainLoopUntilRequests(requestsBefore + 1));
      time.clock().advanceBy(20);
    }
    // Waits on the chat manager instead of the row, because the row is taken out in the dropped
    // case and could not tell when the send ended.
    ASSERT_TRUE(host.waitFor([&] { return !QVChatManager::getInstance()->postInProgress(); }));
    if (c.fault == testsupport::ReplyFault::kHang) api.server().release();
    runFor(1);  // the list's scroll to its last row ends
    host.settle();
    if (c.kept) ++kept;
    EXPECT_EQ(QVChatManager::getInstance()->failpmItemsWithSessionId("me.u2").size(), kept);
    bool shown = false;
    for (const auto& t : texts(*screen)) shown = shown || t == text;
    EXPECT_EQ(shown, c.kept);
    auto picture = host.render();
    if (c.kept) {
      EXPECT_FALSE(row->showSipnner());
      auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
      ASSERT_TRUE(cell);
      const ui::Rect button = cell->operationButton()->convertRectToView(cell->operationButton()->bounds(), nullptr);
      EXPECT_GT(picture.countWhere(button, pmFailRed), 20u) << "the failure button is drawn";
    }
  }
  host.render().write("send-faults");
}

// Pictures of rows an open conversation gains: a picture message a poll
// brings, and the user's own avatar beside a first message sent.
TEST_F(QVPMSessionDetailViewControllerTest, PicturesOfRowsAddedByAPollOrASendAreLoaded) {
  WSDownloadCache::getInstance()->reset();
  const std::string base = "http://" + api.host();
  api.routes.add("GET", "/pm/late.png",
                 {200, testsupport::pixels::solidPng(0x8040C0, 260), {{"Content-Type", "image/png"}}});
  api.routes.add("GET", "/av/me.png",
                 {200, testsupport::pixels::solidPng(0x20A060, 90), {{"Content-Type", "image/png"}}});
  auto purple = [](uint32_t p) {
    return std::abs(testsupport::pixels::red(p) - 0x80) < 12 && std::abs(testsupport::pixels::green(p) - 0x40) < 12 &&
           std::abs(testsupport::pixels::blue(p) - 0xC0) < 12;
  };
  auto green = [](uint32_t p) {
    return std::abs(testsupport::pixels::red(p) - 0x20) < 12 && std::abs(testsupport::pixels::green(p) - 0xA0) < 12 &&
           std::abs(testsupport::pixels::blue(p) - 0x60) < 12;
  };
  // Gives a view's place in window coordinates, the ones in which the areas of a rendered picture
  // are counted.
  auto inWindow = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), host.windowRef().get()); };

  {
    SCOPED_TRACE("a picture brought by a poll");
    api.route("GET", kMessagesPath, page({{10, "u2", 0, "在吗"}}));
    auto screen = openConversation();
    ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 1; }));
    // Routed after the first page is shown, so the picture's row comes in through the poll's merge
    // and not through the opening, which loads images for its rows in its own pass.
    api.route("GET", kMessagesPath,
              R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[)"
              R"({"id":"20","type":"image","image":{"id":"i9","urlPattern":")" +
                  base +
                  R"(/pm/late.png"},"sender":{"id":"u2","name":"小雨"},"createTime":1700000060000},)"
                  R"({"id":"10","type":"text","msg":"在吗","sender":{"id":"u2","name":"u2"},)"
                  R"("createTime":1700000000000}],"hasMore":false}}})");
    runFor(6.1);
    ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 2; }));
    host.waitFor([] { return false; }, 3);
    ASSERT_TRUE(host.finishAnimations());
    auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
    auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
    ASSERT_TRUE(cell);
    auto picture = host.render();
    picture.write("poll-picture");
    const ui::Rect photo = inWindow(*cell->photoImageView());
    // The picture has four pixels to a point, so width times height times 2 is half of the photo's
    // area. A grey placeholder gives no purple at all.
    EXPECT_GT(picture.countWhere(photo, purple), static_cast<size_t>(photo.width() * photo.height() * 2))
        << "the picture fills its bubble, not a grey box";
  }
  {
    SCOPED_TRACE("the user's avatar beside a first message sent");
    // Set before the screen opens. The avatar beside a message under way comes from the signed-in
    // person, because the service's copy with its sender has not arrived yet.
    WSQVAccountItem::getInstance()->myselfPersonItem()->setAvatarUrlM(base + "/av/me.png");
    api.route("GET", kMessagesPath, page({}));
    testsupport::RouteReply held;
    held.body = R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"31","type":"text","msg":"你好",)"
                R"("sender":{"id":"me"},"createTime":1700000120000}})";
    // Keeps the send open while the avatar loads. The picture then shows the row in its unsent
    // state, before the service's reply could refresh it.
    held.hold = true;
    api.routes.add("POST", "/api/v1/inbox/session/message", held);
    auto screen = openConversation();
    ASSERT_TRUE(host.waitFor([&] { return screen->rows().firstCellItemForClass<FWTableEmptyCellItem>() != nullptr; }));
    // A while later (the opening's image pass is over), the person writes.
    host.waitFor([] { return false; }, 2);
    const size_t sends = api.requestsTo(kSendPath);
    host.driver().tapView(*screen->toolbar()->textView());
    host.driver().typeText("你好");
    host.driver().pressReturn();
    ASSERT_TRUE(api.runMainLoopUntilRequestsTo(kSendPath, sends + 1));
    ASSERT_EQ(messageRows(*screen), 1u);
    auto row = screen->rows().lastCellItemForClass<QVPrivateMessageCellItem>();
    auto cell = std::dynamic_pointer_cast<QVPrivateMessageCell>(row->cell());
    ASSERT_TRUE(cell);
    // The clock moves on while the send waits at the server, until the avatar
    // has come (or 5 s have passed).
    fnd::RunLoop::main().runUntil([&] { return cell->avatarView()->avatarImageView()->image() != nullptr; }, 5,
                                  {.advanceWhileBusy = true});
    // The held send is still in flight, so finishing the animations must be allowed in spite of
    // it; release() comes after the picture.
    ASSERT_TRUE(host.finishAnimations(30, /*whileWorkIsInFlight=*/true));
    auto picture = host.render();
    picture.write("sent-avatar");
    const ui::Rect avatar = inWindow(*cell->avatarView());
    // Asks for more than a quarter of the square around the avatar, at four pixels to a point. The
    // avatar is drawn round, so the corners of the square do not take its colour.
    EXPECT_GT(picture.countWhere(avatar, green), static_cast<size_t>(avatar.width() * avatar.height()))
        << "the avatar while the message is on its way, not a grey disc";
    api.server().release();
    ASSERT_TRUE(host.waitFor([&] { return !row->message()->isFake(); }));
  }
}

// A message of a kind this version cannot show: its words in a bubble, the row
// as tall as the bubble, the next row's avatar below it.
TEST_F(QVPMSessionDetailViewControllerTest, AMessageOfAnUnknownKindShowsItsWordsInABubble) {
  api.route(
      "GET", kMessagesPath,
      R"({"meta":{"status":200,"msg":"OK"},"response":{"pmsgs":{"list":[)"
      R"({"id":"30","type":"text","msg":"收到了吗","sender":{"id":"u2","name":"小雨"},"createTime":1700000120000},)"
      R"({"id":"20","type":"voice","msg":"raw","sender":{"id":"u2","name":"小雨"},"createTime":1700000060000},)"
      R"({"id":"10","type":"text","msg":"在吗","sender":{"id":"u2","name":"小雨"},)"
      R"("createTime":1700000000000}],"hasMore":false}}})");
  auto screen = openConversation();
  ASSERT_TRUE(host.waitFor([&] { return messageRows(*screen) == 3; }));
  host.settle();
  // Asks the table for the cell on the screen in section 0. Row 1 is the "voice" message and row 2
  // the text after it, since the page is shown oldest first.
  auto cellAt = [&](long row) {
    return std::dynamic_pointer_cast<QVPrivateMessageCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
  };
  auto unknown = cellAt(1);
  auto next = cellAt(2);
  ASSERT_TRUE(unknown && next);
  ASSERT_GT(unknown->pmContentView()->frame().height(), 20);
  auto picture = host.render();
  picture.write("unknown-kind");
  // The service's own "raw" must not appear: for a kind it does not know, the client puts its
  // fixed words in the bubble.
  EXPECT_TRUE(testsupport::labelShows(host, *unknown->messageNormalLabel(), QVPrivateMessageItem::kUnsupportedText));
  auto inWindow = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), host.windowRef().get()); };
  const ui::Rect bubble = inWindow(*unknown->pmContentView());
  const ui::Rect text = inWindow(*unknown->messageNormalLabel());
  // The words' ink lies inside the bubble, which stands above the next row's avatar.
  const ui::Rect ink = picture.boundsWhere(bubble, pmDark);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.x(), bubble.x());
  EXPECT_LE(ink.maxX(), bubble.maxX());
  // More than half the label's width has to be covered by ink, so a bubble with one stray mark or
  // cut-off words does not pass.
  EXPECT_GT(ink.width(), text.width() / 2) << "the words across the bubble";
  // A row measured too low would let the bubble run into the following one. Its lower edge is
  // therefore held against the next avatar's top and against the end of its own cell.
  EXPECT_LE(bubble.maxY(), inWindow(*next->avatarView()).y());
  EXPECT_LE(bubble.maxY(), inWindow(*unknown).maxY());
  // Drawn as a text message with these words is drawn.
  const ui::Rect textBubble = inWindow(*next->pmContentView());
  // Compares one pixel in the middle of each bubble, 3 points below the upper edge and so above
  // the words, where the bubble's face shows without text.
  EXPECT_EQ(picture.rgbaAt({bubble.x() + bubble.width() / 2, bubble.y() + 3}),
            picture.rgbaAt({textBubble.x() + textBubble.width() / 2, textBubble.y() + 3}))
      << "the bubble's face as a text's";
}
