// The SDL2 devices on SDL's file and dummy drivers, and system sounds mixed
// through the recording sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/SDLAudioDevice.h"
#include "Platform/Media/SystemSound.h"
#include "tests/Platform/Media/MediaTestUtil.h"

using namespace media;

namespace {

// Drives audio queues through SDL devices picked by environment variables, and system sounds
// through a recording sink, then compares what came out sample by sample or byte by byte. Each
// test sets the environment first, since SDL reads the driver name when its audio starts, and
// installs its device in the shared AudioHardware before it makes a queue or sound. It then pumps
// the main run loop until a condition holds or a limit in seconds runs out.
class MediaDevicesTest : public testing::Test {
 protected:
  // The audio stand-ins are put back by their reset hooks around each test.
  void TearDown() override {
    fnd::RunLoop::main().drain();
    // The SDL_DISKAUDIO variables stay set in the process, so a test that uses the file driver has
    // to set or clear each one it depends on.
    unsetenv("SDL_AUDIODRIVER");
  }
  testsupport::VirtualTime time_;
};

// Starts at phase zero, so sample 0 is 0; at 440 Hz, rate 16000 and amplitude 12000, sample 1 is
// 2063. The amplitude must stay within 32767 for the cast to hold.
std::vector<int16_t> devicesTone(size_t frames, double freq, double rate, int amp) {
  std::vector<int16_t> v(frames);
  for (size_t i = 0; i < frames; ++i) v[i] = int16_t(std::lround(amp * std::sin(2 * M_PI * freq * double(i) / rate)));
  return v;
}

}  // namespace

TEST_F(MediaDevicesTest, ToneThroughSdlReachesTheCard) {
  testsupport::TempDir dir;
  const std::string file = dir.file("card.raw");
  auto tone = devicesTone(16000, 440, 16000, 12000);  // 1 s
  struct Case {
    const char* driver;
    // The dummy driver discards its output, so that pass checks only the reports and the frame
    // counts.
    bool readsFile;
  } cases[] = {{"disk", true}, {"dummy", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");  // the file driver at real speed, as a card
    {
      // Half a second of lead: a busy machine does not make the card run dry.
      auto card = std::make_shared<SDLOutputDevice>(16000, 1, 0.5);
      AudioHardware::shared().setOutputDevice(card);
      std::shared_ptr<AudioQueue> q;
      std::vector<uint32_t> running;
      ASSERT_EQ(kNoErr, AudioQueue::newOutput(StreamDescription::pcm16(16000, 1), nullptr, &q));
      // Two reports are awaited, one for the start and one for the stop. The listener stores the
      // state at the moment it runs, so only the last value is certain.
      q->addPropertyListener(kQueuePropertyIsRunning,
                             [&](AudioQueue& queue, uint32_t) { running.push_back(queue.isRunning()); });
      AudioQueueBuffer* b = nullptr;
      ASSERT_EQ(kNoErr, q->allocateBuffer(uint32_t(tone.size() * 2), &b));
      std::memcpy(b->data, tone.data(), tone.size() * 2);
      // 16000 mono frames of 2 bytes fill the whole 32000-byte buffer.
      b->byteSize = uint32_t(tone.size() * 2);
      q->enqueueBuffer(b);
      ASSERT_EQ(kNoErr, q->start()) << SDLAudioDevice::lastError();
      // Not immediate: the queued buffer still plays out, which the full comparison with the file
      // relies on.
      q->stop(false);
      ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return running.size() == 2; }, 30));
      EXPECT_EQ(0u, running.back());  // read when the report runs: the tone was mixed ahead at once
      // The card takes what was mixed up to the drain before it is let go.
      const int64_t mixed = card->framesWritten();
      EXPECT_GE(mixed, int64_t(tone.size()));
      ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return card->framesPlayed() >= mixed; }, 30));
      // Idle now: the card plays its own silence and the mixer writes nothing more.
      ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return card->framesPlayed() >= mixed + 4000; }, 30));
      // 4000 further frames, a quarter of a second, have been played by now without a single
      // write.
      EXPECT_EQ(mixed, card->framesWritten());
      q->dispose(true);
      // Done inside the scope so that this pass's card is not carried into the next; the file is
      // read only after the scope has ended.
      AudioHardware::shared().resetForTesting();
    }
    if (c.readsFile) {
      // The file holds silence while the mixer caught up, then the tone exactly.
      std::string raw = mediatest::readBytes(file);
      std::string want = mediatest::asBytes(tone);
      // The first 32 samples are enough to locate the tone behind the silence, whose length varies
      // with timing.
      size_t at = raw.find(want.substr(0, 64));
      ASSERT_NE(std::string::npos, at);
      // An odd offset would mean that the samples were shifted by one byte.
      EXPECT_EQ(0u, at % 2);
      // One unbroken stretch is compared, so a gap of silence inside the tone would fail here.
      EXPECT_TRUE(raw.substr(at, want.size()) == want);
      EXPECT_EQ(std::string::npos, raw.substr(0, at).find_first_not_of('\0'));
    }
  }
}

TEST_F(MediaDevicesTest, SdlCaptureFeedsAnInputQueue) {
  testsupport::TempDir dir;
  const std::string in = dir.file("mic.raw");
  // Noise rather than a tone: a lost, repeated or shifted piece cannot pass for the right samples.
  auto voice = mediatest::randomSamples(16000, 3);
  mediatest::writeBytes(in, mediatest::asBytes(voice));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  // One millisecond between blocks, so the file is read faster than a real microphone would
  // deliver it.
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  AudioHardware::shared().setInputDevice(std::make_shared<SDLInputDevice>(16000, 1));
  std::string got;
  std::shared_ptr<AudioQueue> q;
  ASSERT_EQ(kNoErr, AudioQueue::newInput(
                        StreamDescription::pcm16(16000, 1),
                        [&](AudioQueue& queue, AudioQueueBuffer* b, double, uint32_t, const PacketDescription*) {
                          got.append(static_cast<char*>(b->data), b->byteSize);
                          // Handing the buffer back keeps the capture going; without it the input
                          // would end after three buffers.
                          queue.enqueueBuffer(b);
                        },
                        &q));
  for (int i = 0; i < 3; ++i) {
    AudioQueueBuffer* b = nullptr;
    // 3202 bytes are 1601 frames, so ten full buffers hold 32020 bytes, 20 more than the voice.
    // The wait therefore accepts a surplus, and only the voice's length is compared.
    q->allocateBuffer(3202, &b);
    q->enqueueBuffer(b);
  }
  ASSERT_EQ(kNoErr, q->start()) << SDLAudioDevice::lastError();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return got.size() >= voice.size() * 2; }, 30));
  q->dispose(true);
  std::string want = mediatest::asBytes(voice);
  size_t diff = 0;
  while (diff < want.size() && got[diff] == want[diff]) ++diff;
  // The wait above ensured that got is at least as long as want, so the scan stays within both.
  EXPECT_EQ(want.size(), diff) << "first difference at byte " << diff;
}

TEST_F(MediaDevicesTest, SystemSoundsPlayOnceEachAndMix) {
  testsupport::TempDir dir;
  auto sink = std::make_shared<RecordingSink>(16000, 1);
  AudioHardware::shared().setOutputDevice(sink);
  struct Sound {
    const char* name;
    std::vector<int16_t> samples;
  } sounds[] = {{"ring_pull.wav", devicesTone(1600, 1000, 16000, 10000)},
                {"tick.wav", std::vector<int16_t>(800, 3000)}};
  std::vector<SystemSound::SoundID> ids;
  for (auto& s : sounds) {
    const std::string raw = dir.file("s.raw"), wav = dir.file(s.name);
    mediatest::writeBytes(raw, mediatest::asBytes(s.samples));
    // The files have the sink's own rate and channel count, so the mix can be compared exactly,
    // without resampling.
    ASSERT_EQ(0, testsupport::runCommand("ffmpeg -v error -y -f s16le -ar 16000 -ac 1 -i '" + raw + "' '" + wav + "'"));
    SystemSound::SoundID id = 0;
    ASSERT_EQ(kNoErr, SystemSound::create(wav, &id));
    ids.push_back(id);
  }
  SystemSound::SoundID missing = 0;
  EXPECT_NE(kNoErr, SystemSound::create(dir.file("none.wav"), &missing));
  ASSERT_EQ(kNoErr, SystemSound::play(ids[0]));
  // The run loop is not pumped between the two calls, so both sounds begin on the same output
  // frame.
  ASSERT_EQ(kNoErr, SystemSound::play(ids[1]));  // at once: the two mix
  EXPECT_EQ(2u, SystemSound::playing());
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return SystemSound::playing() == 0; }, 5));
  EXPECT_EQ((std::vector<std::string>{"ring_pull.wav", "tick.wav"}), SystemSound::played());
  const auto& heard = sink->samples();
  ASSERT_GE(heard.size(), 1600u);
  for (size_t i = 0; i < 1600; ++i) {
    // At i = 4 the 1000 Hz tone peaks, giving 10000 + 3000 = 13000; at i = 804 the tick is over
    // and 10000 remains.
    int expect = sounds[0].samples[i] + (i < 800 ? 3000 : 0);
    ASSERT_EQ(std::clamp(expect, -32768, 32767), heard[i]) << i;
  }
  EXPECT_EQ(kParamErr, SystemSound::play(12345));
}
