// Audio queues over the virtual microphone and the recording sink, driven by
// the main run loop on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "tests/Platform/Media/MediaTestUtil.h"

using namespace media;

namespace {

// Each test gets its own virtual clock in time_, against which arrival times are checked. TearDown
// runs after the test's locals are gone and before time_ is, and empties the main loop so that
// leftover work does not reach the next test.
class AudioQueueTest : public testing::Test {
 protected:
  // The audio stand-ins are put back by their reset hooks around each test.
  void TearDown() override { fnd::RunLoop::main().drain(); }
  fnd::RunLoop& loop() { return fnd::RunLoop::main(); }
  testsupport::VirtualTime time_;
};

// Values run from -30000 to 30000, within int16_t, and channel 1 is 1000 ahead of channel 0 until
// the modulus wraps. As 7 and 60001 share no factor, a channel repeats only after 60001 frames,
// more than twelve of the largest buffers hold (52932), so a lost, doubled or shifted frame shows.
// Frames 0 and 1 of channel 0 give -30000 and -29993.
int16_t queueTestSignal(int64_t frame, uint32_t channel) {
  return int16_t((frame * 7 + channel * 1000) % 60001 - 30000);
}

// A copy of what one input callback saw. The bytes and descriptions are copied because the buffer
// goes back to the queue in the same callback and is filled again.
struct InputArrival {
  double time;
  double sampleTime;
  uint32_t bytes;
  uint32_t packets;
  std::vector<PacketDescription> descriptions;
  std::string data;
  bool onMain;
};

}  // namespace

TEST_F(AudioQueueTest, PcmInputBuffersArriveFullOnTheMainLoopOnTime) {
  // 3202 bytes of mono 16-bit samples are 1601 frames, 0.1000625 s at 16 kHz; 17644 bytes of
  // stereo are 4411 frames.
  struct Case {
    double rate;
    uint32_t channels;
    uint32_t bufferBytes;  // what the recorder computes for 0.1 s
    uint32_t frames;
  } cases[] = {{16000, 1, 3202, 1601}, {44100, 2, 4411 * 4, 4411}, {8000, 1, 802, 401}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x" << c.channels);
    AudioHardware::shared().resetForTesting();
    AudioHardware::shared().setInputDevice(std::make_shared<VirtualMicrophone>(c.rate, c.channels, queueTestSignal));
    std::vector<InputArrival> got;
    std::shared_ptr<AudioQueue> q;
    ASSERT_EQ(kNoErr,
              AudioQueue::newInput(
                  StreamDescription::pcm16(c.rate, c.channels),
                  [&](AudioQueue& queue, AudioQueueBuffer* b, double st, uint32_t n, const PacketDescription* d) {
                    got.push_back({fnd::now(),
                                   st,
                                   b->byteSize,
                                   n,
                                   {},
                                   std::string(static_cast<char*>(b->data), b->byteSize),
                                   fnd::RunLoop::isMainThread()});
                    // PCM packets have one fixed size, so there are no descriptions.
                    EXPECT_EQ(nullptr, d);
                    // Giving the buffer back keeps the three in rotation; without this the run
                    // would end at three arrivals and never reach twelve.
                    queue.enqueueBuffer(b);
                  },
                  &q));
    for (int i = 0; i < 3; ++i) {
      AudioQueueBuffer* b = nullptr;
      ASSERT_EQ(kNoErr, q->allocateBuffer(c.bufferBytes, &b));
      ASSERT_EQ(kNoErr, q->enqueueBuffer(b));
    }
    const double t0 = fnd::now();
    ASSERT_EQ(kNoErr, q->start());
    ASSERT_TRUE(loop().runUntil([&] { return got.size() >= 12; }, 10));
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_TRUE(got[k].onMain);
      EXPECT_EQ(c.bufferBytes, got[k].bytes);
      EXPECT_EQ(c.frames, got[k].packets);
      // Buffer k is due when its last frame has been captured: at 16 kHz buffer 0 arrives 1601 /
      // 16000 = 0.1000625 s after the start.
      EXPECT_NEAR(t0 + double((k + 1) * c.frames) / c.rate, got[k].time, 1e-6);
      EXPECT_EQ(double(k * c.frames), got[k].sampleTime);
      std::vector<int16_t> expect(size_t(c.frames) * c.channels);
      for (uint32_t i = 0; i < c.frames; ++i)
        for (uint32_t ch = 0; ch < c.channels; ++ch)
          expect[i * c.channels + ch] = queueTestSignal(int64_t(k * c.frames + i), ch);
      EXPECT_TRUE(mediatest::asBytes(expect) == got[k].data);
    }
    // flush hands back the part-filled buffer at once; stop reports not running.
    std::vector<uint32_t> running;
    // Added after the start, so it hears only the stop. v begins at 9 so that a read that writes
    // nothing would not pass for 0.
    q->addPropertyListener(kQueuePropertyIsRunning, [&](AudioQueue& queue, uint32_t) {
      uint32_t v = 9, size = 4;
      queue.getProperty(kQueuePropertyIsRunning, &size, &v);
      running.push_back(v);
    });
    loop().runFor(0.05);
    size_t before = got.size();
    ASSERT_EQ(kNoErr, q->flush());
    ASSERT_EQ(kNoErr, q->stop(true));
    loop().drain();
    ASSERT_EQ(before + 1, got.size());
    // Frames captured since the start less those in full buffers: at 16 kHz, after twelve buffers
    // and 0.05 s, 20012 - 19212 = 800, or 1600 bytes. The added 0.05 keeps a product that rounds
    // to just under a whole frame from losing that frame in floor.
    uint32_t partial = uint32_t(std::floor((fnd::now() - t0) * c.rate + 0.05)) - uint32_t(before) * c.frames;
    EXPECT_EQ(partial * 2 * c.channels, got.back().bytes);
    EXPECT_EQ(std::vector<uint32_t>{0}, running);
    ASSERT_EQ(kNoErr, q->dispose(true));
  }
}

TEST_F(AudioQueueTest, AacInputHandsBackSevenPacketsThatDecodeToTheMicrophone) {
  // A pure function of the frame number, so it serves both as the microphone and, further down, as
  // the reference for the decode.
  auto tone = [](int64_t f, uint32_t) {
    return int16_t(std::lround(8000 * std::sin(2 * M_PI * 440 * double(f) / 16000)));
  };
  AudioHardware::shared().setInputDevice(std::make_shared<VirtualMicrophone>(16000, 1, tone));
  StreamDescription asked;
  asked.formatID = kFormatMPEG4AAC;
  asked.sampleRate = 16000;
  asked.channelsPerFrame = 1;
  std::vector<InputArrival> got;
  std::shared_ptr<AudioQueue> q;
  ASSERT_EQ(kNoErr, AudioQueue::newInput(
                        asked,
                        [&](AudioQueue& queue, AudioQueueBuffer* b, double st, uint32_t n, const PacketDescription* d) {
                          got.push_back({fnd::now(), st, b->byteSize, n, std::vector<PacketDescription>(d, d + n),
                                         std::string(static_cast<char*>(b->data), b->byteSize), true});
                          queue.enqueueBuffer(b);
                        },
                        &q));
  StreamDescription f;
  uint32_t size = sizeof f;
  ASSERT_EQ(kNoErr, q->getProperty(kQueuePropertyStreamDescription, &size, &f));
  EXPECT_EQ(1024u, f.framesPerPacket);
  EXPECT_EQ(0u, f.bytesPerPacket);
  uint32_t xops = 0;
  size = 4;
  ASSERT_EQ(kNoErr, q->getProperty(kQueuePropertyMaximumOutputPacketSize, &size, &xops));
  EXPECT_EQ(768u, xops);
  // 8000 / 1024 is cut to 7, so a buffer holds 7168 frames, 0.448 s, not the full half second.
  const uint32_t packetsPerBuffer = uint32_t(8000 / f.framesPerPacket);  // 0.5 s
  ASSERT_EQ(7u, packetsPerBuffer);
  for (int i = 0; i < 3; ++i) {
    AudioQueueBuffer* b = nullptr;
    // Room for the worst case, 7 * 768 = 5376 bytes, and for 7 descriptions, so the packet count
    // and not the size decides when a buffer is full.
    ASSERT_EQ(kNoErr, q->allocateBufferWithPacketDescriptions(packetsPerBuffer * xops, packetsPerBuffer, &b));
    q->enqueueBuffer(b);
  }
  const double t0 = fnd::now();
  ASSERT_EQ(kNoErr, q->start());
  ASSERT_TRUE(loop().runUntil([&] { return got.size() >= 8; }, 10));
  q->stop(true);
  testsupport::TempDir dir;
  const std::string path = dir.file("voice.caf");
  std::unique_ptr<AudioFile> file;
  ASSERT_EQ(kNoErr, AudioFile::create(path, kFileTypeCAF, f, true, &file));
  int64_t at = 0;
  for (size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(7u, got[k].packets);
    uint32_t sum = 0;
    for (auto& d : got[k].descriptions) {
      // Offsets count from the start of this buffer and packets lie end to end, which lets the
      // buffer go to writePackets as it is.
      EXPECT_EQ(int64_t(sum), d.startOffset);
      EXPECT_LE(d.dataByteSize, 768u);
      sum += d.dataByteSize;
    }
    EXPECT_EQ(sum, got[k].bytes);
    // The encoder holds one packet back, so buffer k is complete once 7k+8 packets' frames are in.
    EXPECT_NEAR(t0 + double((7 * k + 8) * 1024) / 16000, got[k].time, 1e-6);
    // at is the index in the file of this buffer's first packet: buffer 2 starts at packet 14.
    uint32_t n = 7;
    ASSERT_EQ(kNoErr, file->writePackets(got[k].bytes, got[k].descriptions.data(), at, &n, got[k].data.data()));
    at += n;
  }
  ASSERT_EQ(kNoErr, file->close());
  auto p = mediatest::probe(path);
  EXPECT_EQ("aac", p["codec_name"]);
  EXPECT_EQ(std::to_string(at), p["nb_read_packets"]);
  // ffmpeg's decode, past the encoder delay, is the microphone's tone.
  std::string pcm = mediatest::ffmpegDecode(path);
  ASSERT_EQ(size_t(at) * 1024 * 2, pcm.size());
  const int16_t* s = reinterpret_cast<const int16_t*>(pcm.data());
  double err = 0, sig = 0;
  // Decoded frame i is microphone frame i - 1024 because of the encoder delay. 2048 frames at each
  // end are left out, where the tone's onset and cut-off disturb the codec's overlapping windows.
  for (int64_t i = 2048; i < at * 1024 - 2048; ++i) {
    double ref = tone(i - 1024, 0);
    err += (s[i] - ref) * (s[i] - ref);
    sig += ref * ref;
  }
  // 20 dB: the error has less than a hundredth of the tone's power.
  EXPECT_GT(10 * std::log10(sig / err), 20.0);
}

TEST_F(AudioQueueTest, OutputPlaysIntoTheSinkWithTimelinePauseAndDrain) {
  auto sink = std::make_shared<RecordingSink>(16000, 1);
  AudioHardware::shared().setOutputDevice(sink);
  auto data = mediatest::randomSamples(16000 * 2 + 123, 5);  // 2 s and a bit
  size_t fed = 0;
  std::vector<double> returned;
  std::vector<std::pair<double, uint32_t>> running;
  std::shared_ptr<AudioQueue> q;
  // Fills one buffer and queues it again; it is the queue's callback and is also called by hand to
  // prime. The 32123 samples go out as four buffers of 8000 and one of 123, and the next call
  // finds nothing left and asks for the stop.
  auto fill = [&](AudioQueue& queue, AudioQueueBuffer* b) {
    returned.push_back(fnd::now());
    size_t n = std::min<size_t>(b->capacity / 2, data.size() - fed);
    if (n == 0) {
      queue.stop(false);  // the file's end: play out what is queued
      return;
    }
    std::memcpy(b->data, data.data() + fed, n * 2);
    b->byteSize = uint32_t(n * 2);
    fed += n;
    queue.enqueueBuffer(b);
  };
  ASSERT_EQ(kNoErr, AudioQueue::newOutput(StreamDescription::pcm16(16000, 1), fill, &q));
  q->addPropertyListener(kQueuePropertyIsRunning, [&](AudioQueue& queue, uint32_t) {
    running.push_back({fnd::now(), queue.isRunning() ? 1u : 0u});
  });
  ASSERT_EQ(kNoErr, q->createTimeline());
  std::vector<AudioQueueBuffer*> buffers;
  for (int i = 0; i < 3; ++i) {
    AudioQueueBuffer* b = nullptr;
    ASSERT_EQ(kNoErr, q->allocateBuffer(16000, &b));  // 0.5 s
    buffers.push_back(b);
  }
  for (auto* b : buffers) fill(*q, b);  // priming, as players do
  // Drops the three times noted while priming, so that returned[0] is the first buffer really
  // played.
  returned.clear();
  loop().runFor(0.25);  // the sink starts with the first queue: nothing before
  const double t0 = fnd::now();
  ASSERT_EQ(kNoErr, q->start());
  loop().runFor(0.3);
  double st = -1;
  ASSERT_EQ(kNoErr, q->getCurrentTime(&st));
  // 0.3 s of play at 16 kHz is 4800 frames, in the middle of the first buffer of 8000.
  EXPECT_NEAR(4800, st, 0.5);
  ASSERT_EQ(kNoErr, q->pause());
  loop().runFor(1.0);  // paused: silence, the timeline stands
  ASSERT_EQ(kNoErr, q->getCurrentTime(&st));
  EXPECT_NEAR(4800, st, 0.5);
  ASSERT_EQ(kNoErr, q->start());
  // Exactly two notices are expected, start and end; one sent at the pause or at the resume would
  // be taken for the second and fail the checks below.
  ASSERT_TRUE(loop().runUntil([&] { return running.size() == 2; }, 10));
  // Running reported at the start and 0 once the last frame was mixed.
  EXPECT_EQ(1u, running[0].second);
  EXPECT_EQ(0u, running[1].second);
  // 1 s of pause and 32123 / 16000 = 2.0076875 s of play put the end 3.0076875 s after t0.
  EXPECT_NEAR(t0 + 1.0 + double(data.size()) / 16000, running[1].first, 1e-6);
  // Each buffer came back when its last frame had been mixed.
  ASSERT_GE(returned.size(), 4u);
  EXPECT_NEAR(t0 + 1.0 + 0.5, returned[0], 1e-6);  // 0.5 s of play, across the pause
  EXPECT_NEAR(t0 + 1.0 + 1.0, returned[1], 1e-6);
  // The sink heard: the data up to the pause, 1 s of silence, the rest.
  loop().runFor(0.2);
  const auto& heard = sink->samples();
  ASSERT_GE(heard.size(), data.size() + 16000);
  // 4800 samples, 16000 zeros and the other 27323 samples: the pause cuts into a buffer, and its
  // remainder must follow with no sample lost or repeated.
  std::vector<int16_t> expect(data.begin(), data.begin() + 4800);
  expect.insert(expect.end(), 16000, 0);
  expect.insert(expect.end(), data.begin() + 4800, data.end());
  EXPECT_TRUE(std::equal(expect.begin(), expect.end(), heard.begin()));
  EXPECT_TRUE(std::all_of(heard.begin() + expect.size(), heard.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(AudioQueueTest, QueuesMixWithVolumeAndSaturation) {
  auto sink = std::make_shared<RecordingSink>(16000, 1);
  AudioHardware::shared().setOutputDevice(sink);
  // 40000 and -40000 stop at the int16_t limits instead of wrapping, 1000 + 2000 * 0.5 is 2000,
  // and 7 - 7 cancels to 0.
  struct Case {
    int16_t a, b;
    float volumeB;
    int16_t heard;
  } cases[] = {{30000, 10000, 1.0f, 32767}, {-30000, -10000, 1.0f, -32768}, {1000, 2000, 0.5f, 2000}, {7, -7, 1.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b << " x" << c.volumeB);
    std::shared_ptr<AudioQueue> qa, qb;
    // No callback: each queue plays its single buffer and is not refilled.
    ASSERT_EQ(kNoErr, AudioQueue::newOutput(StreamDescription::pcm16(16000, 1), nullptr, &qa));
    ASSERT_EQ(kNoErr, AudioQueue::newOutput(StreamDescription::pcm16(16000, 1), nullptr, &qb));
    for (auto [q, v] : {std::pair{qa, c.a}, std::pair{qb, c.b}}) {
      AudioQueueBuffer* buf = nullptr;
      ASSERT_EQ(kNoErr, q->allocateBuffer(3200, &buf));
      // 1600 frames, 0.1 s, of one constant value, so each mixed frame must equal heard.
      std::vector<int16_t> s(1600, v);
      std::memcpy(buf->data, s.data(), 3200);
      buf->byteSize = 3200;
      q->enqueueBuffer(buf);
    }
    ASSERT_EQ(kNoErr, qb->setParameter(kQueueParamVolume, c.volumeB));
    // The sink keeps its samples across the cases, so this case's sound is looked for beyond those
    // already there.
    size_t from = sink->samples().size();
    // The loop does not turn between the two starts, so both queues begin at the same virtual
    // instant and overlap over their whole length.
    qa->start();
    qb->start();
    loop().runFor(0.11);
    const auto& heard = sink->samples();
    ASSERT_GE(heard.size(), from + 1600);
    EXPECT_TRUE(std::all_of(heard.begin() + long(from), heard.begin() + long(from) + 1600,
                            [&](int16_t v) { return v == c.heard; }));
    qa->dispose(true);
    qb->dispose(true);
  }
}

TEST_F(AudioQueueTest, StartFailuresSurfaceAndLeaveTheQueueStopped) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    OSStatus expect;
    bool input;
  } cases[] = {
      {"hardware in use", [] { AudioHardware::shared().injectStartFailure(kSessionHardwareInUse); },
       kSessionHardwareInUse, true},
      {"session not active (injected)", [] { AudioHardware::shared().injectStartFailure(kSessionNotActive); },
       kSessionNotActive, false},
      {"interrupted", [] { AudioSession::shared().beginInterruption(); }, kSessionNotActive, true},
      {"no input", [] { AudioSession::shared().setInputAvailable(false); }, kQueueInvalidDeviceError, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSession::shared().resetForTesting();
    std::shared_ptr<AudioQueue> q;
    // Counts buffer callbacks and running notices together, so 0 means that the failed start was
    // silent in both.
    int calls = 0;
    if (c.input)
      ASSERT_EQ(kNoErr,
                AudioQueue::newInput(
                    StreamDescription::pcm16(16000, 1),
                    [&](AudioQueue&, AudioQueueBuffer*, double, uint32_t, const PacketDescription*) { ++calls; }, &q));
    else
      ASSERT_EQ(kNoErr, AudioQueue::newOutput(
                            StreamDescription::pcm16(16000, 1), [&](AudioQueue&, AudioQueueBuffer*) { ++calls; }, &q));
    q->addPropertyListener(kQueuePropertyIsRunning, [&](AudioQueue&, uint32_t) { ++calls; });
    AudioQueueBuffer* b = nullptr;
    q->allocateBuffer(3202, &b);
    q->enqueueBuffer(b);
    // Set up only after the queue is made and its buffer queued, so that start is the call that
    // meets the obstacle.
    c.arrange();
    EXPECT_EQ(c.expect, q->start());
    EXPECT_FALSE(q->isRunning());
    // A 3202-byte input buffer fills in 0.1 s, so a queue that ran despite the error would call
    // back within this second.
    loop().runFor(1);
    EXPECT_EQ(0, calls);
    // The condition gone (an injected failure is used up), the next start works.
    AudioSession::shared().endInterruption(false);
    AudioSession::shared().setInputAvailable(true);
    EXPECT_EQ(kNoErr, q->start());
    EXPECT_TRUE(q->isRunning());
    q->dispose(true);
  }
}

TEST_F(AudioQueueTest, MeteringReportsTheLastBufferInDecibels) {
  struct Case {
    int16_t level;
  } cases[] = {{32767}, {3277}, {328}, {0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    AudioHardware::shared().resetForTesting();
    // A square wave of the level: RMS and peak both equal it.
    int16_t lvl = c.level;
    AudioHardware::shared().setInputDevice(std::make_shared<VirtualMicrophone>(
        16000, 1, [lvl](int64_t f, uint32_t) { return int16_t(f % 2 ? lvl : -lvl); }));
    std::shared_ptr<AudioQueue> q;
    int buffers = 0;
    ASSERT_EQ(kNoErr, AudioQueue::newInput(
                          StreamDescription::pcm16(16000, 1),
                          [&](AudioQueue& queue, AudioQueueBuffer* b, double, uint32_t, const PacketDescription*) {
                            ++buffers;
                            queue.enqueueBuffer(b);
                          },
                          &q));
    uint32_t on = 1;
    ASSERT_EQ(kNoErr, q->setProperty(kQueuePropertyEnableLevelMetering, 4, &on));
    AudioQueueBuffer* b = nullptr;
    q->allocateBuffer(3202, &b);
    q->enqueueBuffer(b);
    q->start();
    ASSERT_TRUE(loop().runUntil([&] { return buffers >= 2; }, 5));
    LevelMeterState m;
    uint32_t size = sizeof m;
    ASSERT_EQ(kNoErr, q->getProperty(kQueuePropertyCurrentLevelMeterDB, &size, &m));
    // 3277 / 32768 is about 0.1, or -20 dB, and 328 / 32768 about 0.01, or -40 dB. Level 0 has no
    // finite logarithm, so a floor of -120 is expected instead.
    float expect = c.level ? float(20 * std::log10(c.level / 32768.0)) : -120.0f;
    EXPECT_FLOAT_EQ(expect, m.averagePower);
    EXPECT_FLOAT_EQ(expect, m.peakPower);
    q->dispose(true);
  }
}

TEST_F(AudioQueueTest, CallsFromASerialQueueRunOnTheMainThread) {
  // The recorder is made, prepared and started on a serial queue of its own.
  AudioHardware::shared().setInputDevice(std::make_shared<VirtualMicrophone>(16000, 1, queueTestSignal));
  auto serial = fnd::makeSerialQueue("recorder");
  std::shared_ptr<AudioQueue> q;
  std::vector<bool> onMain;
  // 0 while the serial block works, then 1 or -1; atomic because the serial thread writes it and
  // the main thread polls it.
  std::atomic<int> prepared{0};
  serial->async([&] {
    OSStatus s = AudioQueue::newInput(
        StreamDescription::pcm16(16000, 1),
        [&](AudioQueue& queue, AudioQueueBuffer* b, double, uint32_t, const PacketDescription*) {
          onMain.push_back(fnd::RunLoop::isMainThread());
          queue.enqueueBuffer(b);
        },
        &q);
    for (int i = 0; s == kNoErr && i < 3; ++i) {
      AudioQueueBuffer* b = nullptr;
      s = q->allocateBuffer(3202, &b);
      if (s == kNoErr) s = q->enqueueBuffer(b);
    }
    if (s == kNoErr) s = q->start();
    prepared = s == kNoErr ? 1 : -1;
  });
  ASSERT_TRUE(loop().runUntil([&] { return prepared != 0 && onMain.size() >= 5; }, 5));
  EXPECT_EQ(1, prepared.load());
  EXPECT_TRUE(std::all_of(onMain.begin(), onMain.end(), [](bool b) { return b; }));
  std::atomic<bool> stopped{false};
  serial->async([&] {
    q->stop(true);
    stopped = true;
  });
  // The block refers to q and stopped, so the test waits for it to finish before those go out of
  // scope.
  ASSERT_TRUE(loop().runUntil([&] { return stopped.load(); }, 5));
  EXPECT_FALSE(q->isRunning());
}

// Queues take only the rates the system plays: an input or output at 1 Hz or
// 1e300 Hz is refused before its rate becomes the resampler's integer.
TEST_F(AudioQueueTest, OnlyRatesTheSystemPlaysMakeQueues) {
  // Four rates are accepted. 7999 and 44100.5 lie just beside two of them, and 1e300 is beyond the
  // built-in integer types.
  for (double rate : {8000.0, 16000.0, 44100.0, 48000.0, 1.0, 7999.0, 44100.5, 1e300}) {
    SCOPED_TRACE(rate);
    const bool plays = isPlayableSampleRate(rate);
    // Pins the predicate to a written-out list, as plays also decides what the queue calls below
    // are expected to do.
    EXPECT_EQ(plays, rate == 8000.0 || rate == 16000.0 || rate == 44100.0 || rate == 48000.0);
    for (const StreamDescription& format : {StreamDescription::pcm16(rate, 1), StreamDescription::aac(rate, 1)}) {
      // A new, empty pointer for each format, so that a refused call is seen to leave it null.
      std::shared_ptr<AudioQueue> q;
      EXPECT_EQ(plays ? kNoErr : kQueueUnsupportedFormatError, AudioQueue::newInput(format, nullptr, &q));
      EXPECT_EQ(plays, q != nullptr);
    }
    std::shared_ptr<AudioQueue> q;
    EXPECT_EQ(plays ? kNoErr : kQueueUnsupportedFormatError,
              AudioQueue::newOutput(StreamDescription::pcm16(rate, 2), nullptr, &q));
  }
}
