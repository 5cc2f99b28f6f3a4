// The audio session: route, interruption and proximity notifications, the
// older listener interface, record permission answered off the main thread.
#include <gtest/gtest.h>

#include <future>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "tests/support/TestSupport.h"

using namespace media;

namespace {

// Drives the one shared AudioSession through simulated hardware events and compares what it tells
// its listeners with what its getters then report. Each test registers callbacks that append to
// local records, triggers events by direct calls and checks those records, mostly with no run loop
// turn in between, so delivery has to finish inside the triggering call. Because the session is
// shared and keeps its state, the order of steps within a test matters. The fixture drains the
// main run loop once a test body has returned.
class AudioSessionTest : public testing::Test {
 protected:
  // The audio stand-ins are put back by their reset hooks around each test.
  void TearDown() override { fnd::RunLoop::main().drain(); }
  // A member, so it is in place before the test body starts and is destroyed only after TearDown
  // has drained the run loop.
  testsupport::VirtualTime time_;
};

// One received notification. A field left at -1 was not carried or not looked at: the route test
// fills only the reason, the interruption test the type and option.
struct Heard {
  std::string name;
  int64_t type = -1, option = -1, reason = -1;
};

}  // namespace

TEST_F(AudioSessionTest, RouteChangesPostReasonsAndNameTheRoute) {
  AudioSession& s = AudioSession::shared();
  ASSERT_EQ(kNoErr, s.setCategory(kSessionCategoryPlayAndRecord));
  std::vector<Heard> heard;
  auto token = fnd::NotificationCenter::defaultCenter().observe(kSessionRouteChangeNotification, [&](auto& n) {
    heard.push_back({n.name, -1, -1, n.userInfo.get(kSessionRouteChangeReasonKey).int64Value()});
  });
  std::vector<std::pair<uint32_t, AudioRoute>> legacy;
  int id = s.addRouteChangeListener([&](uint32_t reason, const AudioRoute& old) { legacy.push_back({reason, old}); });
  // The steps build on each other, each starting from the route the last one left. The speaker
  // override therefore outlives the headset: unplugging returns to SpeakerAndMicrophone, not to
  // the receiver of the first step. Likewise Bluetooth wins over a plugged headset, and losing it
  // falls back to HeadsetInOut.
  struct Step {
    const char* name;
    std::function<void()> act;
    int64_t reason;  // -1: nothing posted
    std::string routeName;
    std::string output;
  } steps[] = {
      {"fresh", [] {}, -1, "ReceiverAndMicrophone", kPortBuiltInReceiver},
      {"speaker", [&] { s.overrideOutputAudioPort(OutputOverride::Speaker); }, kRouteChangeOverride,
       "SpeakerAndMicrophone", kPortBuiltInSpeaker},
      {"headset", [&] { s.plugHeadset(); }, kRouteChangeNewDeviceAvailable, "HeadsetInOut", kPortHeadphones},
      {"bluetooth", [&] { s.connectBluetooth(kPortBluetoothA2DP); }, kRouteChangeNewDeviceAvailable, "HeadsetBT",
       kPortBluetoothA2DP},
      {"bluetooth gone", [&] { s.disconnectBluetooth(); }, kRouteChangeOldDeviceUnavailable, "HeadsetInOut",
       kPortHeadphones},
      {"unplugged", [&] { s.unplugHeadset(); }, kRouteChangeOldDeviceUnavailable, "SpeakerAndMicrophone",
       kPortBuiltInSpeaker},
      {"unplugged again", [&] { s.unplugHeadset(); }, -1, "SpeakerAndMicrophone", kPortBuiltInSpeaker},
      {"playback", [&] { s.setCategory(kSessionCategoryPlayback); }, kRouteChangeCategoryChange, "Speaker",
       kPortBuiltInSpeaker},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    heard.clear();
    legacy.clear();
    // Taken before the step acts, because the older listener is handed the route being left, not
    // the new one.
    AudioRoute before = s.currentRoute();
    step.act();
    if (step.reason < 0) {
      EXPECT_TRUE(heard.empty());
      EXPECT_TRUE(legacy.empty());
    } else {
      // Exactly one post per change; the assertion also guards the indexing below.
      ASSERT_EQ(1u, heard.size());
      EXPECT_EQ(step.reason, heard[0].reason);
      ASSERT_EQ(1u, legacy.size());
      EXPECT_EQ(uint32_t(step.reason), legacy[0].first);
      EXPECT_EQ(before, legacy[0].second);
    }
    EXPECT_EQ(step.routeName, s.routeName());
    ASSERT_EQ(1u, s.currentRoute().outputs.size());
    EXPECT_EQ(step.output, s.currentRoute().outputs[0].type);
  }
  // Plugging in a headset reached this listener earlier, so silence now shows that the removal
  // took effect.
  s.removeRouteChangeListener(id);
  legacy.clear();
  s.plugHeadset();
  EXPECT_TRUE(legacy.empty());
}

TEST_F(AudioSessionTest, InterruptionsReachTheOneListenerAndTheNotification) {
  AudioSession& s = AudioSession::shared();
  std::vector<uint32_t> states;
  ASSERT_EQ(kNoErr, s.initialize([&](uint32_t st) { states.push_back(st); }));
  // A second initialize is refused and must not replace the first listener; the callback given
  // here fails the test if it ever runs.
  EXPECT_EQ(kSessionAlreadyInitialized, s.initialize([](uint32_t) { FAIL(); }));
  std::vector<Heard> heard;
  auto token = fnd::NotificationCenter::defaultCenter().observe(kSessionInterruptionNotification, [&](auto& n) {
    // The option is present only when an interruption ends with leave to resume, so a missing one
    // is recorded as -1.
    auto opt = n.userInfo.get(kSessionInterruptionOptionKey);
    heard.push_back(
        {n.name, n.userInfo.get(kSessionInterruptionTypeKey).int64Value(), opt.isNil() ? -1 : opt.int64Value()});
    EXPECT_EQ(fnd::Value::Kind::Unsigned, n.userInfo.get(kSessionInterruptionTypeKey).kind());
  });
  // Activated first, so that the inactive state checked below is the work of the interruption.
  ASSERT_EQ(kNoErr, s.setActive(true));
  s.beginInterruption();
  EXPECT_FALSE(s.isActive());
  EXPECT_EQ(kSessionCannotInterruptOthers, s.setActive(true));
  s.endInterruption(true);
  s.beginInterruption();
  s.endInterruption(false);
  s.endInterruption(false);  // not interrupted: nothing
  // The listener gets 1 for a begin and 0 for an end, without the resume option. Two begin and end
  // pairs give four entries; the extra end adds none.
  EXPECT_EQ((std::vector<uint32_t>{1, 0, 1, 0}), states);
  ASSERT_EQ(4u, heard.size());
  EXPECT_EQ(1, heard[0].type);
  EXPECT_EQ(-1, heard[0].option);
  EXPECT_EQ(0, heard[1].type);
  EXPECT_EQ(1, heard[1].option);
  EXPECT_EQ(0, heard[3].type);
  EXPECT_EQ(-1, heard[3].option);
  EXPECT_EQ(kNoErr, s.setActive(true));
  // Injected activation failures are used up one by one.
  s.failActivation(kSessionNotActive, 2);
  EXPECT_EQ(kSessionNotActive, s.setActive(true));
  EXPECT_EQ(kSessionNotActive, s.setActive(true));
  EXPECT_EQ(kNoErr, s.setActive(true));
}

TEST_F(AudioSessionTest, RecordPermissionIsAnsweredOffTheCallersThread) {
  struct Case {
    bool grant;
    RecordPermission stored;
    int16_t heard;  // what the microphone gives the queue
  } cases[] = {{true, RecordPermission::Granted, 1234}, {false, RecordPermission::Denied, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grant);
    AudioSession& s = AudioSession::shared();
    // Without this reset the second case would start with the Granted stored by the first and fail
    // the Undetermined check.
    s.resetForTesting();
    AudioHardware::shared().resetForTesting();
    s.setRecordPermissionAnswer(c.grant);
    EXPECT_EQ(RecordPermission::Undetermined, s.recordPermission());
    // The main thread blocks until the answer, as the record button does.
    std::promise<std::pair<bool, bool>> answer;
    s.requestRecordPermission([&](bool granted) { answer.set_value({granted, fnd::RunLoop::isMainThread()}); });
    // Blocks without turning the main run loop, so an answer queued to that loop would never
    // arrive and the test would hang.
    auto [granted, onMain] = answer.get_future().get();
    EXPECT_EQ(c.grant, granted);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(c.stored, s.recordPermission());
    // A refused microphone records silence.
    AudioHardware::shared().setInputDevice(
        std::make_shared<VirtualMicrophone>(16000, 1, [](int64_t, uint32_t) { return int16_t(1234); }));
    std::shared_ptr<AudioQueue> q;
    std::vector<int16_t> got;
    ASSERT_EQ(kNoErr, AudioQueue::newInput(
                          StreamDescription::pcm16(16000, 1),
                          [&](AudioQueue&, AudioQueueBuffer* b, double, uint32_t n, const PacketDescription*) {
                            auto* p = static_cast<int16_t*>(b->data);
                            // A packet of 16-bit mono PCM is one sample, so the packet count n is
                            // also the number of int16_t values.
                            got.assign(p, p + n);
                          },
                          &q));
    AudioQueueBuffer* b = nullptr;
    // 3202 bytes hold 1601 samples, just over 100 ms at 16000 Hz. The callback does not enqueue
    // the buffer again.
    q->allocateBuffer(3202, &b);
    q->enqueueBuffer(b);
    q->start();
    // Has to come before the comparison, since all_of is true for an empty vector.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !got.empty(); }, 1));
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [&](int16_t v) { return v == c.heard; }));
    q->dispose(true);
  }
}

TEST_F(AudioSessionTest, ProximityPostsOnlyWhileMonitored) {
  AudioSession& s = AudioSession::shared();
  int posts = 0;
  auto token =
      fnd::NotificationCenter::defaultCenter().observe(kProximityStateDidChangeNotification, [&](auto&) { ++posts; });
  s.setProximityNear(true);
  EXPECT_EQ(0, posts);
  EXPECT_FALSE(s.proximityState());
  // The near state set while unmonitored was remembered: it shows as soon as monitoring starts,
  // without a post.
  s.setProximityMonitoringEnabled(true);
  EXPECT_TRUE(s.proximityState());
  s.setProximityNear(false);
  s.setProximityNear(false);
  s.setProximityNear(true);
  // Far posts once, the repeated far posts nothing and near posts again, which makes 2.
  EXPECT_EQ(2, posts);
  EXPECT_TRUE(s.proximityState());
}
