// The settings list base against the loopback API: rows run the operations they
// name (and nothing for a name the screen lacks); a server switch writes the
// value it shows and keeps it once the server accepted it, flips back when the
// write fails, and sends nothing for number 0; a read reply calls the hook only
// for settings that changed, in the reply's order, and reloads either way.
#include <gtest/gtest.h>

#include "Class/Controllers/Settings/QVSettingsViewController.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/RUXI-Common/Lists/QVSwitchCell.h"
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// A small settings screen with one row of each kind. It notes down which operations ran and which
// setting numbers were reported, so the tests can check both the calls and their order.
class SettingsTestScreen : public QVSettingsViewController {
 public:
  RUXI_CLASS(SettingsTestScreen, QVSettingsViewController)
  SettingsTestScreen() {
    // A plain row hands its own cell item to the operation. The "?" would show that something else
    // was passed.
    registerOperation("known:",
                      [this](const fnd::Value& row) { ran.push_back(row.objectAs<FWTableCellItem>() ? "row" : "?"); });
    registerOperation("setLocal:", [this](const fnd::Value& on) { ran.push_back(on.boolValue() ? "on" : "off"); });
  }
  void viewDidLoad() override {
    QVSettingsViewController::viewDidLoad();
    // The tests tap by row number, so the order matters: 0 known, 1 unknown, 2 the header, 3 like,
    // 4 zero, 5 local. A row added in between moves the numbers used below.
    addDefaultCellItemWithTitleRawObject("known", "known:");
    addDefaultCellItemWithTitleRawObject("unknown", "missing:");
    addSectionHeaderCellItemWithTitle("switches");
    // The raw object decides what a switch does. The number 4 stands for push_like, as the written
    // key shows, whereas the local switch carries the name of an operation and runs that.
    like = addSwitchCellItemWithTitleDefaultValueRawObject("like", WSQVUserSettings::getInstance()->configPushLike(),
                                                           fnd::Value(int64_t{4}), true);
    unknown = addSwitchCellItemWithTitleDefaultValueRawObject("zero", false, fnd::Value(int64_t{0}), true);
    local = addSwitchCellItemWithTitleDefaultValueRawObject("local", false, fnd::Value("setLocal:"));
    tableView()->setDragDownRefresh(false);
    tableView()->reloadData();
  }
  // Keeps the numbers in the order of the calls, because the read test compares the order as well
  // as the content.
  void configkeyDidUpdate(uint64_t key) override { updated.push_back(key); }
  std::vector<std::string> ran;
  std::vector<uint64_t> updated;
  std::shared_ptr<QVSwitchCellItem> like, unknown, local;
};

// Signs in for all tests here, since the settings are not read from the server without an account.
// The last test undoes this for itself.
class SettingsViewControllerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken("tok-settings");
    account->setUid("42");
  }
  void tapSwitch(SettingsTestScreen& screen, long row) {
    auto cell = std::dynamic_pointer_cast<QVSwitchCell>(screen.tableView()->cellForRowAtIndexPath({0, row}));
    // A failed assertion leaves just this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(cell);
    host.driver().tapView(*cell->mySwitch());
  }
  size_t writes() {
    size_t n = 0;
    // Adds 1 for each matching request. Reads use the same path, so the method is checked too, and
    // matching the start of the target allows for a query after it.
    for (const auto& r : api.requests()) n += r.method == "POST" && r.target.rfind("/api/v1/config", 0) == 0;
    return n;
  }
  // Joins target and body, so a check finds the key and value wherever they were sent. Later
  // writes replace earlier ones, and the text is empty when nothing was written.
  std::string lastWrite() {
    std::string target;
    for (const auto& r : api.requests())
      if (r.method == "POST" && r.target.rfind("/api/v1/config", 0) == 0) target = r.target + " " + r.body;
    return target;
  }
};

TEST_F(SettingsViewControllerTest, RowsRunTheOperationsTheyName) {
  auto screen = host.open<SettingsTestScreen>();
  host.settle();
  auto tapRow = [&](long row) {
    auto table = screen->tableView();
    // The row's rectangle is turned into window coordinates, which is what the test driver taps
    // in.
    ui::Rect r = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
    host.driver().tap({r.x() + 60, r.y() + r.height() / 2});
    // Waits a fixed half second, because the unknown row gives no sign that could be waited for.
    host.waitFor([] { return false; }, 0.5);
  };
  tapRow(0);
  tapRow(1);
  EXPECT_EQ(screen->ran, std::vector<std::string>{"row"}) << "a name the screen lacks does nothing";
  // The switch starts off, so the first tap reports "on" and the second "off".
  tapSwitch(*screen, 5);
  tapSwitch(*screen, 5);
  EXPECT_EQ(screen->ran, (std::vector<std::string>{"row", "on", "off"}));
  EXPECT_EQ(writes(), 0u) << "a local switch writes nothing to the server";
}

TEST_F(SettingsViewControllerTest, AServerSwitchKeepsWhatTheServerAcceptedAndFlipsBackOnFailure) {
  api.route("GET", "/api/v1/config", "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"push_like\":true}}");
  auto settings = WSQVUserSettings::getInstance();
  settings->setConfigPushLike(true);
  auto screen = host.open<SettingsTestScreen>();
  // Lets the read that opening starts come back before the tap; a late reply with push_like true
  // could otherwise undo the change being tested.
  host.waitFor([] { return false; }, 1);
  ASSERT_TRUE(screen->like->switchOn());

  api.route("POST", "/api/v1/config", "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
  tapSwitch(*screen, 3);
  // The request is seen before its reply has been applied, so the wait covers both the count and
  // the stored value.
  ASSERT_TRUE(host.waitFor([&] { return writes() == 1 && !settings->configPushLike(); }, 30));
  EXPECT_NE(lastWrite().find("key=push_like"), std::string::npos) << lastWrite();
  EXPECT_NE(lastWrite().find("value=false"), std::string::npos) << lastWrite();
  EXPECT_FALSE(screen->like->switchOn());

  // A refused write: the switch comes back on, the setting stays off. The
  // reply is held until the switch has been seen flipped while the write runs.
  testsupport::RouteReply refused;
  refused.status = 500;
  refused.body = "{\"meta\":{\"status\":500,\"msg\":\"busy\"},\"response\":{}}";
  // Holding the reply keeps the write unfinished for as long as the test needs to look at the
  // switch in between.
  refused.hold = true;
  api.routes.add("POST", "/api/v1/config", refused);
  tapSwitch(*screen, 3);
  EXPECT_TRUE(screen->like->switchOn()) << "flipped while the write runs";
  api.server().release();
  // The accepted write left the switch off. This tap showed it on while the write ran, and the
  // failure takes it back to off, in line with the stored setting.
  ASSERT_TRUE(host.waitFor([&] { return writes() == 2 && !screen->like->switchOn(); }, 30));
  EXPECT_FALSE(settings->configPushLike());

  // Number 0 is refused before anything is sent.
  tapSwitch(*screen, 4);
  // Two seconds in which a wrongly sent request would show up; the count has to stay at the two
  // writes from before.
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(writes(), 2u);
  EXPECT_FALSE(screen->unknown->switchOn()) << "the refused write flips the row back";
}

TEST_F(SettingsViewControllerTest, AReadReplyCallsTheHookOnlyForChangedSettingsInItsOrder) {
  auto settings = WSQVUserSettings::getInstance();
  // Never written: the push switches read on, the others off.
  EXPECT_TRUE(settings->configPushGift());
  EXPECT_FALSE(settings->configAutoSyncFavor());
  api.route(
      "GET", "/api/v1/config",
      "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"push_comment\":true,\"push_at\":true,"
      "\"push_like\":true,\"push_follower\":true,\"push_private_message\":true,\"push_album_post_add\":true,"
      "\"push_gift\":false,\"push_event\":false,\"private_message_setting\":1,\"auto_sync_on_fav\":true,"
      "\"nearby_invisible\":false,\"deny_friend_post_push\":true,\"push_photo_draft\":false,\"push_tag\":false}}");
  auto screen = host.open<SettingsTestScreen>();
  // This setting goes from off to on with the reply, so it serves as the sign that the reply was
  // applied.
  ASSERT_TRUE(host.waitFor([&] { return settings->configAutoSyncFavor(); }, 30));
  // push_gift turns off and auto_sync_on_fav turns on, so both are reported. push_like arrives as
  // true, which it already read, so its number 4 is missing here.
  EXPECT_EQ(screen->updated, (std::vector<uint64_t>{3, 9, 10, 11, 13}));
  EXPECT_FALSE(settings->configPushGift());
  EXPECT_EQ(settings->configPMState(), 1u);
  EXPECT_TRUE(settings->configDenyFriendPostPush());
  EXPECT_TRUE(settings->configPushTag()) << "push_tag is not read back";

  // The same reply again changes nothing.
  screen->updated.clear();
  // Appearing again starts another read. The list was emptied just before, so anything in it
  // afterwards would come from this second reply.
  screen->viewWillAppear(false);
  host.waitFor([] { return false; }, 2);
  EXPECT_TRUE(screen->updated.empty());
}

TEST_F(SettingsViewControllerTest, SignedOutTheReadIsNotSentAndTheLocalValuesStay) {
  // Takes back the sign-in made by SetUp before the screen opens, as opening is what would start
  // the read.
  WSQVAccountItem::getInstance()->setAccessToken(std::nullopt);
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
  auto screen = host.open<SettingsTestScreen>();
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(api.requestsTo("/api/v1/config"), 0u);
  // Without a stored value or a reply, a push switch shows its default, which is on.
  EXPECT_TRUE(screen->like->switchOn());
}

}  // namespace
