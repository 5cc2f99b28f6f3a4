// The push service as this host has it: registration hands the delegate the
// installation's token on a later turn; pushes written by scripts/push into the
// drop folder reach the delegate at once in front, wait with their badge in the
// background until opened, and are dropped before registration or when they
// hold no JSON object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/RemoteNotifications.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using ui::RemoteNotifications;

// Keeps what the application hands its delegate so that the tests can look at it afterwards.
// payloads and statesHeardIn grow together, one entry each per push, so index i in both speaks of
// the same push; tokens grows on its own, once per registration heard.
class RecordingDelegate : public ui::ApplicationDelegate {
 public:
  std::vector<fnd::Bytes> tokens;
  std::vector<fnd::Value> payloads;
  std::vector<ui::ApplicationState> statesHeardIn;
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const fnd::Bytes& token) override {
    tokens.push_back(token);
  }
  void applicationDidReceiveRemoteNotification(const fnd::Value& payload) override {
    payloads.push_back(payload);
    // The state is taken inside the callback because it can change before the test looks: an
    // opened push is heard while Inactive, yet the application is Active once checkDropFolder()
    // returns.
    statesHeardIn.push_back(ui::Application::shared().applicationState());
  }
};

class RemoteNotificationsTest : public ::testing::Test {
 protected:
  // Both shared() objects outlive a single test, so registration, waiting pushes or a state left
  // by an earlier one must not leak into the next.
  void SetUp() override {
    RemoteNotifications::shared().resetForTesting();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().setApplicationState(ui::ApplicationState::Active);
  }
  // Runs while the fixture's members still exist, so the shared objects are put back before the
  // delegate member and the temporary home go away.
  void TearDown() override {
    RemoteNotifications::shared().resetForTesting();
    ui::Application::shared().setApplicationState(ui::ApplicationState::Active);
    ui::Application::shared().setDelegate(nullptr);
  }
  // scripts/push as a person runs it, into this home's drop folder; its exit status.
  int push(const std::string& arguments, std::string* out = nullptr) {
    // The arguments are pasted in unquoted and split by the shell, so callers bring their own
    // single quotes around the JSON. That lets "--open '{...}'" arrive as two words and an empty
    // string as none.
    const std::string command = "RUXI_PUSH_FOLDER='" + RemoteNotifications::dropFolder() + "' '" +
                                testsupport::sourceDir() + "/scripts/push' " + arguments + " 2>&1";
    return testsupport::runCommand(command, out);
  }
  static size_t filesInDropFolder() {
    auto names = fnd::FileManager::contentsOfDirectory(RemoteNotifications::dropFolder());
    // No listing counts as 0, just like an empty folder.
    return names ? names->size() : 0;
  }
  // Draining the loop lets the token callback run before this returns, so each call adds one entry
  // to the delegate's tokens.
  void registerApplication() {
    ui::Application::shared().registerForRemoteNotifications();
    fnd::RunLoop::main().drain();
  }

  testsupport::TempAppHome home;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(RemoteNotificationsTest, RegistrationHandsTheSameTokenToTheDelegateOnALaterTurn) {
  // Called directly, since registerApplication() also drains the loop and would hide whether the
  // token came within the call.
  ui::Application::shared().registerForRemoteNotifications();
  EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
  EXPECT_TRUE(delegate->tokens.empty()) << "not within the call";
  fnd::RunLoop::main().drain();
  ASSERT_EQ(delegate->tokens.size(), 1u);
  EXPECT_EQ(delegate->tokens[0].size(), 32u);
  // A later registration (the next launch) hands over the installation's same token.
  registerApplication();
  ASSERT_EQ(delegate->tokens.size(), 2u);
  EXPECT_EQ(delegate->tokens[1], delegate->tokens[0]);
}

TEST_F(RemoteNotificationsTest, APushFromTheScriptReachesTheDelegateInFront) {
  registerApplication();
  ASSERT_EQ(push(R"('{"aps":{"alert":"新私信","badge":2},"type":"PrivateMessage"}')"), 0);
  EXPECT_EQ(filesInDropFolder(), 1u);
  EXPECT_TRUE(delegate->payloads.empty()) << "read when the folder is checked";
  EXPECT_EQ(RemoteNotifications::shared().checkDropFolder(), 1u);
  ASSERT_EQ(delegate->payloads.size(), 1u);
  EXPECT_EQ(delegate->payloads[0]["type"], fnd::Value("PrivateMessage"));
  EXPECT_EQ(delegate->payloads[0]["aps"]["alert"], fnd::Value("新私信"));
  EXPECT_EQ(delegate->statesHeardIn[0], ui::ApplicationState::Active);
  EXPECT_EQ(filesInDropFolder(), 0u) << "each push is read once";
  EXPECT_EQ(RemoteNotifications::shared().checkDropFolder(), 0u);
  EXPECT_EQ(delegate->payloads.size(), 1u);
}

TEST_F(RemoteNotificationsTest, TheScriptRefusesWhatIsNoJsonObject) {
  registerApplication();
  std::string out;
  EXPECT_EQ(push("'[1,2]'", &out), 2) << out;
  EXPECT_NE(out.find("no JSON object"), std::string::npos) << out;
  // The shell passes on {"type": which breaks off before its value, where the case above was whole
  // JSON but an array.
  EXPECT_EQ(push("'{\"type\":'"), 2);
  EXPECT_NE(push(""), 0) << "a payload is needed";
  EXPECT_EQ(filesInDropFolder(), 0u);
  // A file put there by other means that holds no object is dropped, the next one still read.
  ASSERT_TRUE(fnd::FileManager::writeFile(RemoteNotifications::dropFolder() + "/push-0-broken.json",
                                          std::string_view("[1,2"), true));
  ASSERT_FALSE(RemoteNotifications::dropPayload(fnd::Value::dict({{"type", fnd::Value("show")}})).empty());
  // The result counts files taken from the folder, not payloads delivered: the broken file and the
  // good one make 2, while the delegate hears 1.
  EXPECT_EQ(RemoteNotifications::shared().checkDropFolder(), 2u);
  ASSERT_EQ(delegate->payloads.size(), 1u);
  EXPECT_EQ(delegate->payloads[0]["type"], fnd::Value("show"));
  EXPECT_EQ(filesInDropFolder(), 0u);
}

TEST_F(RemoteNotificationsTest, InTheBackgroundAPushWaitsWithItsBadgeUntilOpened) {
  registerApplication();
  auto& app = ui::Application::shared();
  // Starts from a known 0, so the 5 expected below can only come from the push.
  app.setApplicationIconBadgeNumber(0);
  app.setApplicationState(ui::ApplicationState::Background);
  ASSERT_EQ(push(R"('{"aps":{"alert":"看看","badge":5},"type":"gotopage","param":{"apptitle":19}}')"), 0);
  ASSERT_EQ(push(R"(--open '{"type":"gotopage","param":{"apptitle":22}}')"), 0);
  EXPECT_EQ(RemoteNotifications::shared().checkDropFolder(), 2u);
  // The second push names no badge and leaves the first one's 5 standing.
  EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
  // The second was tapped at once: the application came forward and heard it while inactive.
  ASSERT_EQ(delegate->payloads.size(), 1u);
  // The push written second is heard first, because the one holding 19 is still waiting in the
  // list.
  EXPECT_EQ(delegate->payloads[0]["param"]["apptitle"], fnd::Value(int64_t{22}));
  EXPECT_EQ(delegate->statesHeardIn[0], ui::ApplicationState::Inactive);
  EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
  // The first waits in the list until the person taps it.
  ASSERT_EQ(RemoteNotifications::shared().deliveredNotifications().size(), 1u);
  // Opening the second push left the application Active; it goes back so that the tap below has to
  // bring it forward again.
  app.setApplicationState(ui::ApplicationState::Background);
  // With one push waiting, index 1 is past the end: the call returns false and the entry stays, as
  // opening index 0 then shows.
  EXPECT_FALSE(RemoteNotifications::shared().openDeliveredNotification(1));
  ASSERT_TRUE(RemoteNotifications::shared().openDeliveredNotification(0));
  ASSERT_EQ(delegate->payloads.size(), 2u);
  EXPECT_EQ(delegate->payloads[1]["param"]["apptitle"], fnd::Value(int64_t{19}));
  EXPECT_EQ(delegate->statesHeardIn[1], ui::ApplicationState::Inactive);
  EXPECT_TRUE(RemoteNotifications::shared().deliveredNotifications().empty());
}

TEST_F(RemoteNotificationsTest, PushesBeforeRegistrationAreDropped) {
  // The script needs no registration and still writes its file; checkDropFolder() then counts and
  // removes it without telling the delegate.
  ASSERT_EQ(push(R"('{"type":"PrivateMessage"}')"), 0);
  EXPECT_EQ(RemoteNotifications::shared().checkDropFolder(), 1u);
  EXPECT_TRUE(delegate->payloads.empty());
  EXPECT_EQ(filesInDropFolder(), 0u);
}

TEST_F(RemoteNotificationsTest, TheWatchReadsTheFolderOnTheMainLoop) {
  testsupport::VirtualTime time;
  registerApplication();
  RemoteNotifications::shared().startWatching(1.0);
  ASSERT_EQ(push(R"('{"type":"show","param":{"title":"你好"}}')"), 0);
  // With a period of 1.0, half a second is too early for a check; the 0.6 below brings the total
  // to 1.1, just past the first one.
  fnd::RunLoop::main().runFor(0.5);
  EXPECT_TRUE(delegate->payloads.empty());
  fnd::RunLoop::main().runFor(0.6);
  EXPECT_EQ(delegate->payloads.size(), 1u);
  RemoteNotifications::shared().stopWatching();
  ASSERT_EQ(push(R"('{"type":"show"}')"), 0);
  // Three full periods, enough for a watch still running to have found the second push.
  fnd::RunLoop::main().runFor(3.0);
  EXPECT_EQ(delegate->payloads.size(), 1u) << "no longer watched";
}

}  // namespace
