// The recorder on the virtual microphone and the virtual clock: buffer sizes,
// segments and roll-back, the limit with its countdown and auto-stop, AAC takes,
// rebase of a draft, start failures, metering and interruptions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorder.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorderDelegate.h"
#include "Class/RUXI-Common/Media/Audio/QVRecorderHandler.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "tests/Class/SoundEngine/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::Samples;

int16_t recorderTestSignal(int64_t frame, uint32_t) {
  return static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 300 * static_cast<double>(frame) / 16000)));
}

std::string regionsText(const fnd::Value& regions) { return QVJSONWare::compactJSONString(regions).value_or("(none)"); }

class FinishCounter : public QVMAudioRecorderDelegate {
 public:
  void audioRecorderDidFinishRecordingSuccessfully(QVMAudioRecorder&, bool flag) override {
    ++finishes;
    lastFlag = flag;
    errorsBeforeFinish = errors.size();
  }
  void audioRecorderEncodeErrorDidOccurError(QVMAudioRecorder&, int32_t error) override { errors.push_back(error); }
  int finishes = 0;
  bool lastFlag = false;
  std::vector<int32_t> errors;
  size_t errorsBeforeFinish = 0;
};

class Recorder : public ::testing::Test {
 protected:
  // The audio stand-ins are put back by their reset hooks around each test.
  void SetUp() override {
    media::AudioHardware::shared().setInputDevice(
        std::make_shared<media::VirtualMicrophone>(16000, 1, recorderTestSignal));
    QVMAudioRecorder::setSoftwareCodec(false);
  }
  void TearDown() override { loop().drain(); }
  fnd::RunLoop& loop() { return fnd::RunLoop::main(); }

  std::shared_ptr<QVMAudioRecorder> pcmRecorder(const std::string& name) {
    auto r = QVMAudioRecorder::initWithURLSettings(
        dir_.file(name), fnd::Value::dict({{"format", media::kFormatLinearPCM}, {"sampleRate", 16000.0}}));
    r->setMeteringEnabled(true);
    r->setDelegate(delegate_);
    EXPECT_TRUE(r->prepareToRecord());
    return r;
  }
  // Runs the clock until the recorder holds at least this many buffers of
  // 1601 frames.
  void runBuffers(QVMAudioRecorder& r, int64_t buffers) {
    const int64_t target = r.currentPacket() + buffers * 1601;
    ASSERT_TRUE(loop().runUntil([&] { return r.currentPacket() >= target; }, 100));
  }

  testsupport::VirtualTime time_;
  testsupport::TempDir dir_;
  std::shared_ptr<FinishCounter> delegate_ = std::make_shared<FinishCounter>();
};

TEST_F(Recorder, buffersAreSizedForTheirFormat) {
  struct Case {
    uint32_t format;
    uint32_t bytes;
    uint32_t framesPerPacket;
  };
  const Case cases[] = {
      {media::kFormatLinearPCM, 3202, 1}, {media::kFormatMPEG4AAC, 7 * 768, 1024}, {0, 7 * 768, 1024}};
  for (const Case& c : cases) {
    auto r = QVMAudioRecorder::initWithURLSettings(dir_.file("b.caf"),
                                                   c.format ? fnd::Value::dict({{"format", c.format}}) : fnd::Value());
    ASSERT_TRUE(r->prepareToRecord());
    EXPECT_EQ(r->bufferByteSize(), c.bytes) << c.format;
    EXPECT_EQ(r->streamDescription().framesPerPacket, c.framesPerPacket);
    EXPECT_DOUBLE_EQ(r->sampleRate(), 16000);
    EXPECT_EQ(QVRecorderHandler::shared()->currentRecorder(), r);
  }
}

// Segments, roll-back at 17600 frames or fewer, and the regions at the end.
TEST_F(Recorder, segmentsRollBackShortPausesAndRaiseTheLimit) {
  auto r = pcmRecorder("take.caf");
  ASSERT_TRUE(r->recordForDuration(360));
  EXPECT_EQ(r->recordPacketCount(), 5760000u);
  runBuffers(*r, 11);  // 17611 frames: kept
  EXPECT_TRUE(r->pause());
  EXPECT_EQ(regionsText(r->regions()), "[[0,17611]]");
  r->resume();
  runBuffers(*r, 10);  // 16010 frames: rolled back
  EXPECT_FALSE(r->pause());
  EXPECT_TRUE(r->isPaused());
  EXPECT_EQ(regionsText(r->regions()), "[[0,17611]]");
  EXPECT_EQ(r->recordPacketCount(), 5760000u + 16010u);
  EXPECT_EQ(r->resumePosition(), 17611u);
  r->resume();
  EXPECT_EQ(r->resumePosition(), 33621u);
  runBuffers(*r, 3);                                  // a short open segment still counts when the take stops
  EXPECT_NEAR(r->duration(), 17611 / 16000.0, 1e-6);  // closed regions only
  r->stop();
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 1; }, 10));
  EXPECT_TRUE(delegate_->lastFlag);
  EXPECT_FALSE(r->isRecording());
  EXPECT_EQ(regionsText(r->regions()), "[[0,17611],[33621," + std::to_string(r->currentPacket()) + "]]");
  // Every captured sample is in the file, rolled-back audio included.
  const Samples file = soundtest::readPcmCaf(dir_.file("take.caf"));
  EXPECT_EQ(static_cast<int64_t>(file.size()), r->currentPacket());
  if (soundtest::haveTool("sndfile-info")) {
    std::string info;
    testsupport::runCommand("sndfile-info " + dir_.file("take.caf") + " 2>&1", &info);
    EXPECT_NE(info.find("Frames      : " + std::to_string(r->currentPacket())), std::string::npos) << info;
  }
}

TEST_F(Recorder, aRolledBackOnlySegmentBecomesTheRegionAtStop) {
  auto r = pcmRecorder("short.caf");
  ASSERT_TRUE(r->recordForDuration(60));
  runBuffers(*r, 2);
  EXPECT_FALSE(r->pause());
  EXPECT_NEAR(r->duration(), 3202 / 16000.0, 1e-6);  // no regions: every packet
  r->resume();
  runBuffers(*r, 1);
  r->stop();
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 1; }, 10));
  EXPECT_EQ(regionsText(r->regions()), "[[3202,4803]]");
  // Stopping while paused adds nothing more.
  auto p = pcmRecorder("paused.caf");
  ASSERT_TRUE(p->recordForDuration(60));
  runBuffers(*p, 12);
  EXPECT_TRUE(p->pause());
  runBuffers(*p, 0);
  p->resume();
  runBuffers(*p, 12);
  EXPECT_TRUE(p->pause());
  p->stop();
  loop().runFor(0.5);
  EXPECT_EQ(regionsText(p->regions()), "[[0,19212],[19212,38424]]");
}

// The take stops by itself at 360 x 16000 packets; from 10 s before, every
// buffer posts the countdown, the last one with 0 seconds left.
TEST_F(Recorder, stopsAtTheLimitWithACountdown) {
  auto r = pcmRecorder("long.caf");
  std::vector<float> left;
  fnd::NotificationCenter::Token token = fnd::NotificationCenter::defaultCenter().observe(
      kQVMRecorderCountDownNotification, [&](const fnd::Notification& n) {
        EXPECT_EQ(n.object, r);
        left.push_back(static_cast<float>(n.userInfo.get("LeftSeconds").doubleValue()));
      });
  ASSERT_TRUE(r->recordForDuration(360));
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 1; }, 400));
  EXPECT_EQ(r->currentPacket(), 360 * 16000);
  EXPECT_EQ(regionsText(r->regions()), "[[0,5760000]]");
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back(), 0.0f);
  EXPECT_LE(left.front(), 10.0f);
  EXPECT_GT(left.front(), 10.0f - 1601 / 16000.0f - 1e-4f);
  // One per buffer whose end leaves 10 s or less, the last one cut at the limit.
  size_t expected = 0;
  for (int64_t at = 0; at < 5760000;) {
    at = std::min<int64_t>(at + 1601, 5760000);
    if ((5760000 - at) / 16000.0 <= 10) ++expected;
  }
  EXPECT_EQ(left.size(), expected);
  for (size_t i = 1; i < left.size(); ++i) EXPECT_LT(left[i], left[i - 1]);
  EXPECT_EQ(soundtest::readPcmCaf(dir_.file("long.caf")).size(), 5760000u);
}

// A voice comment in AAC stops at 1398 packets for 89.5 s; ffprobe reads it.
TEST_F(Recorder, aacTakeStopsAtItsPacketLimit) {
  auto r = QVMAudioRecorder::initWithURLSettings(dir_.file("comment.caf"), fnd::Value());
  r->setDelegate(delegate_);
  ASSERT_TRUE(r->prepareToRecord());
  ASSERT_TRUE(r->recordForDuration(89.5));
  EXPECT_EQ(r->recordPacketCount(), 1398u);
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 1; }, 200));
  EXPECT_EQ(r->currentPacket(), 1398);
  std::unique_ptr<media::AudioFile> file;
  ASSERT_EQ(media::AudioFile::open(dir_.file("comment.caf"), &file), media::kNoErr);
  EXPECT_EQ(file->packetCount(), 1398u);
  if (soundtest::haveTool("ffprobe")) {
    EXPECT_EQ(soundtest::probeStream(dir_.file("comment.caf")).substr(0, 11), "aac,16000,1");
    std::string out;
    testsupport::runCommand(
        "ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 " + dir_.file("comment.caf"),
        &out);
    EXPECT_EQ(std::stol(out), 1398);
  }
}

// A draft is copied into the new take's file, which records on from its end;
// the limit counts from the start of the file.
TEST_F(Recorder, rebaseContinuesADraft) {
  auto first = pcmRecorder("draft.caf");
  ASSERT_TRUE(first->recordForDuration(60));
  runBuffers(*first, 13);
  first->stop();
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 1; }, 10));
  const Samples draft = soundtest::readPcmCaf(dir_.file("draft.caf"));
  ASSERT_EQ(draft.size(), 13u * 1601);

  auto second = pcmRecorder("take2.caf");
  second->setRegions(first->regions().deepCopy());
  ASSERT_TRUE(second->rebaseFromAudioFile(dir_.file("draft.caf")));
  EXPECT_TRUE(second->rebased());
  EXPECT_EQ(second->currentPacket(), 13 * 1601);
  EXPECT_EQ(second->resumePosition(), 13u * 1601);
  ASSERT_TRUE(second->recordForDuration(60));
  runBuffers(*second, 12);
  second->stop();
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 2; }, 10));
  EXPECT_EQ(regionsText(second->regions()), "[[0,20813],[20813,40025]]");
  const Samples take = soundtest::readPcmCaf(dir_.file("take2.caf"));
  ASSERT_EQ(take.size(), 25u * 1601);
  EXPECT_TRUE(std::equal(draft.begin(), draft.end(), take.begin()));

  // A draft that cannot be read (or is not in the take's format) is not
  // continued.
  soundtest::writePcmCaf(dir_.file("stereo.caf"), Samples(3200, 1), 2);
  for (const char* bad : {"missing.caf", "stereo.caf"}) {
    auto r = pcmRecorder(std::string("r-") + bad);
    EXPECT_FALSE(r->rebaseFromAudioFile(dir_.file(bad))) << bad;
    EXPECT_FALSE(r->rebased());
  }
}

// A take started without a limit writes nothing (the budget never goes
// negative) and stops only when asked.
TEST_F(Recorder, withoutALimitNothingIsWritten) {
  auto r = pcmRecorder("nolimit.caf");
  ASSERT_TRUE(r->record());
  loop().runFor(1.0);
  EXPECT_TRUE(r->isRecording());
  EXPECT_EQ(r->currentPacket(), 0);
  r->stop();
  ASSERT_TRUE(loop().runUntil([&] { return delegate_->finishes == 1; }, 10));
  EXPECT_EQ(regionsText(r->regions()), "[]");
  EXPECT_TRUE(soundtest::readPcmCaf(dir_.file("nolimit.caf")).empty());
}

// A disk that fills mid-take: the write that fails ends the take at once (no
// more buffers, no countdown to the limit), the error is reported and then the
// finish, with NO; the file keeps every whole buffer written before, readable
// by our reader and ffprobe. AAC takes too: the packet table still fits (the
// last packets make room for it).
TEST_F(Recorder, aFullDiskEndsTheTakeWithAnError) {
  struct Case {
    const char* name;
    uint32_t format;
    uint64_t room;
  };
  // The AAC take fills the disk so that its packet table no longer fits.
  const Case cases[] = {{"pcm", media::kFormatLinearPCM, 48 * 1024}, {"aac", media::kFormatMPEG4AAC, 200 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delegate = std::make_shared<FinishCounter>();
    soundtest::FillingDisk disk;
    const std::string path = disk.file("take.caf");
    auto r = QVMAudioRecorder::initWithURLSettings(path, fnd::Value::dict({{"format", c.format}}));
    r->setDelegate(delegate);
    ASSERT_TRUE(r->prepareToRecord());
    disk.leaveRoom(c.room);
    ASSERT_TRUE(r->recordForDuration(89.5));
    ASSERT_TRUE(loop().runUntil([&] { return delegate->finishes > 0; }, 100));
    loop().runFor(1.0);
    disk.release();
    EXPECT_EQ(delegate->finishes, 1);
    EXPECT_FALSE(delegate->lastFlag);
    EXPECT_EQ(delegate->errors, std::vector<int32_t>{media::kFileDiskFullErr});
    EXPECT_EQ(delegate->errorsBeforeFinish, 1u);
    EXPECT_EQ(r->writeError(), media::kFileDiskFullErr);
    EXPECT_FALSE(r->isRecording());
    EXPECT_GT(r->currentPacket(), 0);
    EXPECT_LT(r->currentPacket(), static_cast<int64_t>(r->recordPacketCount()) * 3 / 4);  // long before the limit
    std::unique_ptr<media::AudioFile> file;
    ASSERT_EQ(media::AudioFile::open(path, &file), media::kNoErr);
    if (c.format == media::kFormatLinearPCM) {
      EXPECT_EQ(regionsText(r->regions()), "[[0," + std::to_string(r->currentPacket()) + "]]");
      const Samples samples = soundtest::readPcmCaf(path);
      ASSERT_EQ(static_cast<int64_t>(samples.size()), r->currentPacket());
      for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], recorderTestSignal(static_cast<int64_t>(i), 0)) << "at " << i;
      }
    } else {
      EXPECT_GT(file->packetCount(), 0u);
      EXPECT_LE(static_cast<int64_t>(file->packetCount()), r->currentPacket());
      Samples decoded;
      EXPECT_EQ(media::decodeAudioFile(path, 0, 0, decoded), media::kNoErr);
      EXPECT_EQ(decoded.size(), file->packetCount() * 1024);
    }
    if (soundtest::haveTool("ffprobe")) {
      // ffprobe reads as many frames (PCM) or packets (AAC) as we do.
      const std::string entry = c.format == media::kFormatLinearPCM ? "duration_ts" : "nb_read_packets";
      std::string out;
      testsupport::runCommand("ffprobe -v error -count_packets -show_entries stream=" + entry + " -of csv=p=0 " + path,
                              &out);
      EXPECT_EQ(std::stoull(out), file->packetCount());
    }
  }
}

// The file removed mid-take: the next write ends the take with the error, and
// a file removed while the take is paused fails its stop; never a success for
// a file that is gone.
TEST_F(Recorder, aRemovedFileEndsTheTakeWithAnError) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "removed while paused" : "removed while recording");
    auto delegate = std::make_shared<FinishCounter>();
    auto r = pcmRecorder(paused ? "paused.caf" : "running.caf");
    r->setDelegate(delegate);
    ASSERT_TRUE(r->recordForDuration(60));
    runBuffers(*r, 12);
    if (paused) {
      EXPECT_TRUE(r->pause());
    }
    ASSERT_EQ(::unlink(r->url().c_str()), 0);
    if (paused) {
      loop().runFor(1.0);
      r->stop();
    }
    ASSERT_TRUE(loop().runUntil([&] { return delegate->finishes > 0; }, 10));
    EXPECT_FALSE(delegate->lastFlag);
    EXPECT_EQ(delegate->errors, std::vector<int32_t>{media::kFileNotFoundErr});
    EXPECT_FALSE(r->isRecording());
    EXPECT_EQ(r->currentPacket(), 12 * 1601);
  }
}

TEST_F(Recorder, startFailuresRetryOnceOnAFreshQueue) {
  struct Case {
    media::OSStatus status;
    int failures;
    bool started;
    bool softwareAfter;
  };
  const Case cases[] = {{media::kSessionHardwareInUse, 1, true, true},
                        {media::kSessionNotActive, 1, true, false},
                        {media::kSessionHardwareInUse, 2, false, true}};
  for (const Case& c : cases) {
    QVMAudioRecorder::setSoftwareCodec(false);
    auto r = pcmRecorder("f.caf");
    media::AudioHardware::shared().injectStartFailure(c.status, c.failures);
    EXPECT_EQ(r->recordForDuration(10), c.started) << c.failures;
    EXPECT_EQ(QVMAudioRecorder::softwareCodec(), c.softwareAfter);
    if (c.started) {
      runBuffers(*r, 2);
      r->stop();
      loop().runFor(0.2);
    }
    media::AudioHardware::shared().resetForTesting();
    media::AudioHardware::shared().setInputDevice(
        std::make_shared<media::VirtualMicrophone>(16000, 1, recorderTestSignal));
  }
}

TEST_F(Recorder, metersReadTheInputLevel) {
  auto r = pcmRecorder("m.caf");
  EXPECT_TRUE(r->isMeteringEnabled());
  ASSERT_TRUE(r->recordForDuration(10));
  runBuffers(*r, 3);
  r->updateMeters();
  // A 9000-amplitude sine: peak 20 log10(9000 / 32768), RMS 3 dB below.
  EXPECT_NEAR(r->peakPowerForChannel(0), 20 * std::log10(9000 / 32768.0), 0.1);
  EXPECT_NEAR(r->averagePowerForChannel(0), 20 * std::log10(9000 / std::sqrt(2.0) / 32768.0), 0.1);
  r->stopWithoutCallbck();
  loop().runFor(0.2);
  EXPECT_EQ(delegate_->finishes, 0);
}

// The interruption pauses the recorder created last, even while an older one
// records, and passes the interruption on.
TEST_F(Recorder, anInterruptionPausesTheLastRecorder) {
  auto older = pcmRecorder("older.caf");
  ASSERT_TRUE(older->recordForDuration(60));
  runBuffers(*older, 12);
  auto newer = pcmRecorder("newer.caf");
  std::vector<uint64_t> types;
  fnd::NotificationCenter::Token token = fnd::NotificationCenter::defaultCenter().observe(
      media::kSessionInterruptionNotification, [&](const fnd::Notification& n) {
        types.push_back(n.userInfo.get(media::kSessionInterruptionTypeKey).uint64Value());
      });
  media::AudioSession::shared().beginInterruption();
  loop().drain();
  EXPECT_TRUE(newer->isPaused());
  EXPECT_FALSE(older->isPaused());
  // The listener's and the session's own notifications.
  EXPECT_EQ(types, (std::vector<uint64_t>{1, 1}));
  media::AudioSession::shared().endInterruption(true);
  loop().drain();
  EXPECT_EQ(types, (std::vector<uint64_t>{1, 1, 0, 0}));
  older->stop();
  loop().runFor(0.2);
}

}  // namespace
