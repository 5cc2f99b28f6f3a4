// The phone's capabilities as the running client reads them at launch (the
// functions ruxi's main calls): each setting's value to the capability the
// stand-in then reports, the defaults, values that cannot be used, the
// address book's prompt answered by the person, and the microphone's source.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Outbox.h"
#include "Platform/Foundation/PermissionMemory.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/Services/Location.h"
#include "Platform/Services/MediaAuthorization.h"
#include "Platform/Services/PaymentQueue.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "app/DeviceSettings.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenHost.h"

namespace {

using Settings = std::map<std::string, std::string>;

// Runs the two launch steps in order, read then apply, with the map in place of the environment. A
// name missing from the map reads as nullptr, which means unset and differs from an empty value.
// The capabilities are read back through static and shared objects, so what is applied here lasts
// until the next call, and a test that needs a fresh start must launch again.
ruxiapp::DeviceSettings launchWith(const Settings& settings) {
  ruxiapp::DeviceSettings device = ruxiapp::readDeviceSettings([&settings](const char* name) -> const char* {
    auto it = settings.find(name);
    return it == settings.end() ? nullptr : it->second.c_str();
  });
  ruxiapp::applyDeviceSettings(device);
  return device;
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }

// Gives the address book's state in the words the setting takes, so a table row can hold both as
// plain text; Authorized comes back as "allowed". The "?" after the switch matches no expected
// word, so a state outside the four cases fails the comparison.
std::string permissionWord() {
  using S = svc::AddressBookAuthorizationStatus;
  switch (svc::AddressBook::authorizationStatus()) {
    case S::NotDetermined: return "notdetermined";
    case S::Restricted: return "restricted";
    case S::Denied: return "denied";
    case S::Authorized: return "allowed";
  }
  return "?";
}

// The store's next outcome in the setting's own words, with the same "?" fallback as
// permissionWord.
std::string outcomeWord() {
  using O = svc::StoreSandbox::Outcome;
  switch (svc::StoreSandbox::nextOutcome()) {
    case O::Purchase: return "purchase";
    case O::Fail: return "fail";
    case O::Cancel: return "cancel";
    case O::Defer: return "defer";
  }
  return "?";
}

// A 16-bit mono PCM WAV file of `frames` samples of one value.
void writeWav(const std::string& path, int rate, int frames, int16_t value) {
  std::string b;
  // WAV numbers are little-endian, so the low byte goes first: 16000 (0x3E80) is written 80 3E 00
  // 00.
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [&b](uint16_t v) {
    b += static_cast<char>(v);
    b += static_cast<char>(v >> 8);
  };
  b += "RIFF";
  // The RIFF size leaves out the 8 bytes of the tag and of the size itself: 36 remaining header
  // bytes plus 2 bytes a sample, so 16000 frames give 32036 in a file of 32044 bytes.
  u32(36 + frames * 2);
  b += "WAVEfmt ";
  // The format chunk's 16 bytes: PCM (1), one channel, the sample rate, bytes per second, bytes
  // per frame and bits per sample. The derived fields must agree with each other: 16000 Hz at 2
  // bytes a frame is 32000 bytes per second.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(frames * 2);
  // The cast to unsigned keeps the bit pattern, so a negative sample would be written correctly in
  // two's complement.
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(value));
  // A failed ASSERT leaves only this helper, which is why it returns void; the calling test is
  // marked as failed but goes on.
  ASSERT_TRUE(fnd::FileManager::writeFile(path, b, true));
}

// Built anew for each test. The members are made in the order declared and destroyed in reverse,
// so the virtual clock is there before the folders and outlasts them.
class DeviceSettingsTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time;
  testsupport::TempAppHome home;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(DeviceSettingsTest, EachSettingGivesItsCapability) {
  struct Row {
    const char* setting;
    const char* value;  // nullptr: unset (the default)
    // Called only after the row's launch, so it reads the state as it is then and not as it was
    // when the table was built.
    std::function<std::string()> capability;
    std::string expected;
  };
  auto wechat = [] { return yesNo(kits::WeChatKit::isAppInstalled()); };
  auto qq = [] { return yesNo(kits::TencentOAuth::iphoneQQInstalled()); };
  auto weibo = [] { return yesNo(kits::WeiboKit::shared().isWeiboAppInstalled()); };
  auto text = [] { return yesNo(ui::MessageComposeViewController::canSendText()); };
  auto outbox = [] { return fnd::Outbox::folder(); };
  // The on and off values come in several spellings (yes, 1, true, on; no, 0, off), spread over
  // the rows. The default outbox lies inside this test's app home, so its expected path is worked
  // out here and not written as a constant.
  const std::vector<Row> rows = {
      {"RUXI_WECHAT_INSTALLED", nullptr, wechat, "no"},
      {"RUXI_WECHAT_INSTALLED", "yes", wechat, "yes"},
      {"RUXI_WECHAT_INSTALLED", "no", wechat, "no"},
      {"RUXI_WECHAT_INSTALLED", "1", wechat, "yes"},
      {"RUXI_QQ_INSTALLED", nullptr, qq, "no"},
      {"RUXI_QQ_INSTALLED", "true", qq, "yes"},
      {"RUXI_QQ_INSTALLED", "off", qq, "no"},
      {"RUXI_WEIBO_INSTALLED", nullptr, weibo, "no"},
      {"RUXI_WEIBO_INSTALLED", "on", weibo, "yes"},
      {"RUXI_CAN_SEND_TEXT", nullptr, text, "no"},
      {"RUXI_CAN_SEND_TEXT", "yes", text, "yes"},
      {"RUXI_CAN_SEND_TEXT", "0", text, "no"},
      {"RUXI_CONTACTS_PERMISSION", nullptr, permissionWord, "notdetermined"},
      {"RUXI_CONTACTS_PERMISSION", "allowed", permissionWord, "allowed"},
      {"RUXI_CONTACTS_PERMISSION", "denied", permissionWord, "denied"},
      {"RUXI_CONTACTS_PERMISSION", "restricted", permissionWord, "restricted"},
      {"RUXI_CONTACTS_PERMISSION", "ask", permissionWord, "notdetermined"},
      {"RUXI_STORE_OUTCOME", nullptr, outcomeWord, "purchase"},
      {"RUXI_STORE_OUTCOME", "fail", outcomeWord, "fail"},
      {"RUXI_STORE_OUTCOME", "cancel", outcomeWord, "cancel"},
      {"RUXI_STORE_OUTCOME", "defer", outcomeWord, "defer"},
      {"RUXI_OUTBOX", nullptr, outbox, home.path() + "/Outbox"},
      {"RUXI_OUTBOX", "/srv/outbox", outbox, "/srv/outbox"},
  };
  for (const Row& row : rows) {
    // The unset case needs its own text, because a std::string cannot be joined with a null
    // pointer.
    SCOPED_TRACE(std::string(row.setting) + "=" + (row.value ? row.value : "(unset)"));
    // Every capability the other way first, so the setting is seen to set it.
    launchWith({{"RUXI_WECHAT_INSTALLED", "yes"},
                {"RUXI_QQ_INSTALLED", "yes"},
                {"RUXI_WEIBO_INSTALLED", "yes"},
                {"RUXI_CAN_SEND_TEXT", "yes"},
                {"RUXI_CONTACTS_PERMISSION", "denied"},
                {"RUXI_STORE_OUTCOME", "cancel"},
                {"RUXI_OUTBOX", "/elsewhere"}});
    if (row.value) {
      EXPECT_TRUE(launchWith({{row.setting, row.value}}).problems.empty());
    } else {
      // An empty launch must still write every default: the "yes", "denied" and "/elsewhere" of
      // the launch before have to be gone, not merely left alone because no setting was given.
      launchWith({});
    }
    EXPECT_EQ(row.capability(), row.expected);
  }
}

TEST_F(DeviceSettingsTest, AValueThatCannotBeUsedIsReportedAndTheDefaultKept) {
  // One unusable value of each sort: a yes or no, two choices from a list, and a file that does
  // not exist.
  const ruxiapp::DeviceSettings device = launchWith({{"RUXI_WECHAT_INSTALLED", "maybe"},
                                                     {"RUXI_CONTACTS_PERMISSION", "always"},
                                                     {"RUXI_STORE_OUTCOME", "free"},
                                                     {"RUXI_CONTACTS", dir.file("missing.json")}});
  EXPECT_FALSE(kits::WeChatKit::isAppInstalled());
  EXPECT_EQ(permissionWord(), "notdetermined");
  EXPECT_EQ(outcomeWord(), "purchase");
  // Fatal on a wrong count, since the indexes below would otherwise read past the end. The
  // problems come in the reader's own order, not the map's alphabetical one, in which
  // RUXI_CONTACTS would be first.
  ASSERT_EQ(device.problems.size(), 4u);
  EXPECT_EQ(device.problems[0], "RUXI_WECHAT_INSTALLED: expected yes or no, not \"maybe\"");
  EXPECT_EQ(device.problems[1],
            "RUXI_CONTACTS_PERMISSION: expected one of notdetermined, ask, allowed, denied, restricted, not "
            "\"always\"");
  EXPECT_EQ(device.problems[2], "RUXI_STORE_OUTCOME: expected one of purchase, fail, cancel, defer, not \"free\"");
  EXPECT_NE(device.problems[3].find("RUXI_CONTACTS: cannot read"), std::string::npos) << device.problems[3];
}

TEST_F(DeviceSettingsTest, TheAddressBookIsTheContactsFile) {
  const std::string file = dir.file("contacts.json");
  ASSERT_TRUE(fnd::FileManager::writeFile(
      file, std::string_view(R"([{"id": 1, "name": "张三", "phones": ["13900001002"]}, {"id": 2, "name": "李四"}])"),
      true));
  // Permission is granted along with the file, so the list can be read without a prompt. The
  // second person has no "phones" entry and must still be counted.
  launchWith({{"RUXI_CONTACTS", file}, {"RUXI_CONTACTS_PERMISSION", "allowed"}});
  auto people = svc::AddressBook::allPeople();
  ASSERT_TRUE(people);
  ASSERT_EQ(people->size(), 2u);
  EXPECT_EQ((*people)[0].name, "张三");
  EXPECT_EQ((*people)[0].phoneNumbers, std::vector<std::string>{"13900001002"});
}

// "ask": the first request shows the system's prompt, drawn in the key
// window; the person's tap on its button is the permission and answers every
// request that waited for it.
TEST_F(DeviceSettingsTest, AskShowsTheSystemPromptAndThePersonAnswers) {
  testsupport::ScreenHost host;
  // A white screen under the prompt, so its dimming shows.
  host.window().setBackgroundColor(ui::Color::whiteColor());
  // A point 2 in from the left and bottom edges, clear of the prompt's box in the middle, so only
  // the dimming can change its colour. It is checked white now to give the check after the answer
  // a baseline.
  const ui::Point corner{2, host.window().bounds().height() - 2};
  ASSERT_TRUE(host.render().isNear(corner, 0xFFFFFF));
  for (const bool allow : {true, false}) {
    SCOPED_TRACE(allow ? "allowed" : "not allowed");
    // A phone of its own each time: the first answer is not remembered here.
    testsupport::TempAppHome phone;
    // The answer and the alerts are held outside the loop's objects, so both are cleared or the
    // second pass would start with the first one's decision.
    svc::AddressBook::resetForTesting();
    ui::AlertView::resetForTesting();
    launchWith({{"RUXI_CONTACTS_PERMISSION", "ask"}});
    // New promises for each pass, since a promise takes one value and a second set_value throws; a
    // callback run twice would therefore not go unnoticed. They are captured by reference and must
    // outlive the requests.
    std::promise<bool> first, second;
    svc::AddressBook::requestAccess([&first](bool granted) { first.set_value(granted); });
    svc::AddressBook::requestAccess([&second](bool granted) { second.set_value(granted); });
    EXPECT_FALSE(svc::AddressBook::requestAccess()) << "a synchronous read cannot wait for the person";
    host.settle();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << "one prompt for every request";
    auto prompt = ui::AlertView::topMostAlert();
    EXPECT_EQ(prompt->title(), "“RUXI”想访问您的通讯录");
    EXPECT_EQ(prompt->buttonTitles(), (std::vector<std::string>{"不允许", "好"}));
    EXPECT_EQ(permissionWord(), "notdetermined") << "nothing is decided before the person answers";
    // Drawn over the window and answered by a tap on the drawn button.
    ASSERT_TRUE(testsupport::tapAlertButton(host, allow ? "好" : "不允许"));
    auto f1 = first.get_future(), f2 = second.get_future();
    // The zero wait only polls, so the main run loop keeps turning until the answer is delivered.
    // Blocking on the future here would stop the loop this thread has to run.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return f1.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));
    // This wait does not turn the loop, so the second answer must already have come with the first
    // or arrive from another thread.
    ASSERT_EQ(f2.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(f1.get(), allow);
    EXPECT_EQ(f2.get(), allow);
    EXPECT_EQ(permissionWord(), allow ? "allowed" : "denied");
    EXPECT_FALSE(prompt->isVisible());
    // The prompt is gone from the window: its corner is white again.
    EXPECT_TRUE(host.render().isNear(corner, 0xFFFFFF));
    // Decided once: later requests are answered without asking again.
    EXPECT_EQ(svc::AddressBook::requestAccess(), allow);
    // Gives a prompt queued by mistake the chance to appear before its absence is checked.
    host.settle();
    EXPECT_FALSE(ui::AlertView::topMostAlert());
  }
}

// The phone remembers a person's answers: "“RUXI”想访问您的通讯录" answered 好
// is not drawn again at the next launch (the objects dropped, the same app
// home), the position's, the microphone's and the photos' answers come back
// too; a setting that forces a state still wins, and a kept file that cannot
// be read asks again.
TEST_F(DeviceSettingsTest, APersonsAnswerIsKeptAcrossLaunches) {
  testsupport::ScreenHost host;
  // Clears what the process holds in memory but leaves the app home's files, so an answer seen
  // after a relaunch can only have come from disk. The clearing has to come before launchWith,
  // which would otherwise have its settings wiped.
  auto relaunch = [](const Settings& settings) {
    svc::AddressBook::resetForTesting();
    svc::LocationManager::resetForTesting();
    svc::MediaAuthorization::resetForTesting();
    // The audio session is shared and is put back by hand. This must not overwrite the kept
    // answer: Denied is expected again after the next relaunch.
    media::AudioSession::shared().setRecordPermission(media::RecordPermission::Undetermined);
    ui::AlertView::resetForTesting();
    launchWith(settings);
  };
  relaunch({{"RUXI_CONTACTS_PERMISSION", "ask"}});
  std::promise<bool> first;
  svc::AddressBook::requestAccess([&first](bool granted) { first.set_value(granted); });
  host.settle();
  ASSERT_TRUE(testsupport::alertDrawn(host.window()));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "好"));
  auto f1 = first.get_future();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return f1.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));
  EXPECT_TRUE(f1.get());
  // The position and the microphone are answered "no", the photos allowed in the settings.
  svc::LocationManager::setPromptAnswer(svc::LocationAuthorizationStatus::Denied);
  auto locator = std::make_shared<svc::LocationManager>();
  locator->requestWhenInUseAuthorization();
  media::AudioSession::shared().setRecordPermissionAnswer(false);
  std::promise<bool> microphone;
  media::AudioSession::shared().requestRecordPermission([&microphone](bool g) { microphone.set_value(g); });
  // Nothing turns the main run loop here, so the callback must come during the request or from
  // another thread.
  EXPECT_FALSE(microphone.get_future().get());
  svc::MediaAuthorization::set(svc::MediaKind::PhotoLibrary, svc::MediaAuthorizationStatus::Authorized);
  // Drops the manager so that none from this launch lives on into the next.
  locator.reset();

  // The next launch, on the same phone.
  relaunch({{"RUXI_CONTACTS_PERMISSION", "ask"}});
  // Allowed before any request is made, although the setting says "ask": the kept answer is
  // applied at launch.
  EXPECT_EQ(permissionWord(), "allowed");
  std::promise<bool> again;
  svc::AddressBook::requestAccess([&again](bool granted) { again.set_value(granted); });
  host.settle();
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "the prompt is not drawn again";
  auto f2 = again.get_future();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return f2.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));
  EXPECT_TRUE(f2.get());
  EXPECT_EQ(svc::LocationManager::authorizationStatus(), svc::LocationAuthorizationStatus::Denied);
  EXPECT_EQ(media::AudioSession::shared().recordPermission(), media::RecordPermission::Denied);
  EXPECT_EQ(svc::MediaAuthorization::status(svc::MediaKind::PhotoLibrary), svc::MediaAuthorizationStatus::Authorized);
  // Answers are kept for each kind separately; the camera was never asked about, so the photos'
  // answer must not spill over to it.
  EXPECT_EQ(svc::MediaAuthorization::status(svc::MediaKind::Camera), svc::MediaAuthorizationStatus::NotDetermined);
  relaunch({});
  EXPECT_EQ(permissionWord(), "allowed") << "notdetermined by default: the kept answer";

  // A state the settings force wins over the kept answer, which stays kept.
  relaunch({{"RUXI_CONTACTS_PERMISSION", "denied"}});
  EXPECT_EQ(permissionWord(), "denied");
  // A forced state is not written to the file, so removing the setting brings the person's own
  // answer back.
  EXPECT_EQ(fnd::PermissionMemory::recall(fnd::PermissionMemory::kContacts), std::string("allowed"));
  // (The position's stand-in reads its setting from the environment itself.)
  ::setenv("RUXI_LOCATION_PERMISSION", "allowed", 1);
  relaunch({{"RUXI_LOCATION_PERMISSION", "allowed"}});
  ::unsetenv("RUXI_LOCATION_PERMISSION");
  // The variable is already unset by now, so the state must have been taken from it during the
  // relaunch. It also wins over the Denied kept earlier.
  EXPECT_EQ(svc::LocationManager::authorizationStatus(), svc::LocationAuthorizationStatus::AuthorizedWhenInUse);

  // A kept file that cannot be read: every permission is asked again, and the
  // next answer is kept whole.
  ASSERT_TRUE(fnd::FileManager::writeFile(fnd::PermissionMemory::path(), std::string("{\"contacts\": \"allo"), true));
  relaunch({{"RUXI_CONTACTS_PERMISSION", "ask"}});
  EXPECT_EQ(permissionWord(), "notdetermined");
  // All the answers share one file, so damage in the contacts entry loses the position's answer
  // too.
  EXPECT_EQ(svc::LocationManager::authorizationStatus(), svc::LocationAuthorizationStatus::NotDetermined);
  std::promise<bool> third;
  svc::AddressBook::requestAccess([&third](bool granted) { third.set_value(granted); });
  host.settle();
  ASSERT_TRUE(testsupport::alertDrawn(host.window()));
  ASSERT_TRUE(testsupport::tapAlertButton(host, "不允许"));
  auto f3 = third.get_future();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return f3.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));
  EXPECT_FALSE(f3.get());
  // Python parses the file independently of the program's own reader and compares it whole: only
  // the new contacts answer may be there, with nothing carried over from the damaged file or the
  // earlier launches. The exit status is the result, 0 for a match.
  EXPECT_EQ(testsupport::runCommand("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
                                    "sys.exit(0 if d == {'contacts': 'denied'} else 1)\" '" +
                                    fnd::PermissionMemory::path() + "'"),
            0);
}

TEST_F(DeviceSettingsTest, TheMicrophoneHearsTheSoundFileOrSilence) {
  const std::string wav = dir.file("voice.wav");
  // One second of sound at 16000 Hz, ten times what is read below, so the end of the file is never
  // reached. The value 1234 cannot be mistaken for silence, which is 0.
  writeWav(wav, 16000, 16000, 1234);
  // Reads 0.1 s of what the microphone hears.
  auto hear = [this](const std::shared_ptr<media::AudioInputDevice>& mic) {
    // 1600 samples are 0.1 s at 16000 Hz, matching the step of the clock below.
    std::vector<int16_t> samples(1600);
    EXPECT_EQ(mic->start(), media::kNoErr);
    // The clock has to move between start and read, since the microphone delivers sound as virtual
    // time passes.
    time.clock().advanceBy(0.1);
    // The read may return fewer samples than asked for; cutting the buffer to that count keeps its
    // untouched zeros from passing as heard silence.
    samples.resize(mic->read(samples.data(), samples.size()));
    mic->stop();
    return samples;
  };
  struct Row {
    Settings settings;
    // The rows with a sound card all name a microphone source, and the setting must win over the
    // card. The unset row passes false, so no real device is opened.
    bool soundCard;
    int16_t heard;  // every sample
    bool problem;
  } rows[] = {
      {{{"RUXI_MICROPHONE", wav}}, false, 1234, false},
      {{{"RUXI_MICROPHONE", wav}}, true, 1234, false},
      {{{"RUXI_MICROPHONE", "silent"}}, true, 0, false},
      {{}, false, 0, false},
      {{{"RUXI_MICROPHONE", dir.file("missing.wav")}}, false, 0, true},
  };
  for (auto& row : rows) {
    // The unset row has an empty map, whose begin() must not be dereferenced.
    SCOPED_TRACE(row.settings.empty() ? "(unset)" : row.settings.begin()->second);
    ruxiapp::DeviceSettings device = launchWith(row.settings);
    auto mic = ruxiapp::microphoneFor(device, row.soundCard);
    ASSERT_TRUE(std::dynamic_pointer_cast<media::VirtualMicrophone>(mic)) << "no sound card is opened in a test";
    // A missing sound file is reported as a problem and still gives a working microphone, one that
    // hears silence.
    EXPECT_EQ(device.problems.size(), row.problem ? 1u : 0u);
    const std::vector<int16_t> samples = hear(mic);
    // Allows up to 100 of the 1600 samples to be missing, but not an empty read, which would let
    // the loop below pass without checking anything.
    ASSERT_GE(samples.size(), 1500u);
    // Fatal, so the first wrong sample ends the test instead of adding a failure for each one.
    for (int16_t s : samples) ASSERT_EQ(s, row.heard);
  }
}
