// Voice effects: SoundTouch lengths beside soundstretch, pitch of a test tone by
// its spectrum, the drained tail, echo/stage/robot tails and gains, ring
// modulation and the gain filter, each against an outside computation.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioBoostFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioEchoFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRobotFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSciFiFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleEQ.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioActivityFilter.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::Samples;

std::shared_ptr<QVMAudioFilter> presetFilter(const std::string& name) {
  return QVMAudioFilter::filterWithClassNameSettings("QVMAudio" + name + "Filter",
                                                     QVMAudioFilter::filterSettingsWithName(name));
}

TEST(VoiceEffects, reportedDurationFactors) {
  struct Case {
    const char* name;
    float durationPlused;
  };
  const Case cases[] = {{"Cow", 1.0f},          {"Cat", 0.99058f}, {"Decelerate", 2.0301775f},
                        {"Accelerate", 0.625f}, {"Helium", 0.5f},  {"Echo", 1.0f}};
  for (const Case& c : cases) {
    auto f = presetFilter(c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->durationPlused(), c.durationPlused, 1e-5) << c.name;
    EXPECT_FLOAT_EQ(f->durationAdded(), 0.0f) << c.name;
  }
}

// The time effects against soundstretch on the same 4 s speech-like input and
// the same settings: both outputs are as long as the tempo and rate say, and the
// drained tail keeps the whole input (a slowed voice is 2.5 times as long).
TEST(VoiceEffects, soundTouchLengthsMatchSoundstretch) {
  if (!soundtest::haveTool("soundstretch")) GTEST_SKIP() << "soundstretch is not installed";
  struct Case {
    const char* name;
    const char* options;
    double ratio;
  };
  const Case cases[] = {
      {"Accelerate", "-tempo=60", 1 / 1.6},
      {"Decelerate", "-tempo=-60", 1 / 0.4},
      {"Helium", "-rate=100", 0.5},
      {"Cat", "-pitch=6 -rate=0.0015", 1 / 1.000015},
      {"Cow", "-pitch=-4 -rate=-0.01", 1 / 0.9999},
  };
  testsupport::TempDir dir;
  // A vowel-like tone train with pauses, 4 s.
  Samples in = soundtest::tone(180, 4.0, 9000);
  const Samples overtone = soundtest::tone(720, 4.0, 3000);
  for (size_t i = 0; i < in.size(); ++i) {
    in[i] = static_cast<int16_t>(in[i] + overtone[i]);
    if ((i / 4000) % 3 == 2) in[i] = 0;
  }
  soundtest::writeWav(dir.file("in.wav"), in);
  for (const Case& c : cases) {
    auto f = presetFilter(c.name);
    bool tooMany = true;
    const Samples ours = soundtest::runFilter(*f, in, 10240, &tooMany);
    EXPECT_FALSE(tooMany) << c.name;
    const std::string out = dir.file(std::string(c.name) + ".wav");
    std::string log;
    ASSERT_EQ(testsupport::runCommand(
                  "soundstretch " + dir.file("in.wav") + " " + out + " " + c.options + " -quick -speech 2>&1", &log),
              0)
        << log;
    const Samples reference = soundtest::readWav(out);
    const double expected = static_cast<double>(in.size()) * c.ratio;
    EXPECT_NEAR(static_cast<double>(ours.size()), expected, 0.01 * expected) << c.name;
    EXPECT_NEAR(static_cast<double>(ours.size()), static_cast<double>(reference.size()), 0.01 * expected)
        << c.name << " soundstretch gave " << reference.size();
  }
}

// A tone's frequency after each pitch effect, read off its spectrum.
TEST(VoiceEffects, pitchShiftMovesATestToneByItsSemitones) {
  if (!soundtest::haveNumpy()) GTEST_SKIP() << "python3-numpy is not installed";
  struct Case {
    const char* name;
    double factor;
  };
  const Case cases[] = {{"Cat", std::pow(2.0, 6.0 / 12)},
                        {"Cow", std::pow(2.0, -4.0 / 12)},
                        {"Helium", 2.0},
                        {"Accelerate", 1.0},
                        {"Decelerate", 1.0}};
  testsupport::TempDir dir;
  const double hz = 440;
  const Samples in = soundtest::tone(hz, 3.0);
  for (const Case& c : cases) {
    auto f = presetFilter(c.name);
    Samples out = soundtest::runFilter(*f, in);
    // Leave out the fades at both ends.
    ASSERT_GT(out.size(), 8000u);
    out = Samples(out.begin() + 2000, out.end() - 2000);
    soundtest::writeRaw(dir.file(c.name), out);
    const double measured = soundtest::dominantFrequency(dir.file(c.name));
    EXPECT_NEAR(measured, hz * c.factor, 3.0) << c.name;
  }
}

// No filter ever hands out more samples than it was given, and a slowed voice
// gives all of its speech back in the tail.
TEST(VoiceEffects, decelerateDrainsTheWholeSpeech) {
  const Samples in = soundtest::tone(300, 5.0);
  auto f = presetFilter("Decelerate");
  bool tooMany = true;
  const Samples out = soundtest::runFilter(*f, in, 10240, &tooMany);
  EXPECT_FALSE(tooMany);
  EXPECT_NEAR(static_cast<double>(out.size()), in.size() * 2.5, in.size() * 0.01);
  // The last second of the output still carries the tone.
  double energy = 0;
  for (size_t i = out.size() - 24000; i < out.size() - 8000; ++i) energy += std::abs(out[i]);
  EXPECT_GT(energy / 16000, 3000.0);
  EXPECT_TRUE(f->shouldStop());
}

TEST(VoiceEffects, echoTailsByPreset) {
  struct Case {
    const char* name;
    size_t sourceLength;
    size_t expectedLength;
  };
  const Case cases[] = {
      {"Echo", 64000, 64000 + 10240}, {"Echo", 10, 10 + 10240}, {"Stage", 64000, 64000},
      {"Robot", 64000, 64000},        {"Robot", 10241, 10241},
  };
  for (const Case& c : cases) {
    auto f = presetFilter(c.name);
    const Samples in = soundtest::randomSamples(c.sourceLength, -3000, 3000, 5);
    EXPECT_EQ(soundtest::runFilter(*f, in).size(), c.expectedLength) << c.name << " " << c.sourceLength;
  }
}

// An impulse through "Echo": an echo every delay, each volumeDecreaseRate^i of
// the impulse (truncated), mixed into silence; nothing in between; the tail
// block holds the frozen history's echoes at 0.35.
TEST(VoiceEffects, echoImpulseResponse) {
  auto f = presetFilter("Echo");
  Samples in(64000, 0);
  in[0] = 20000;
  const Samples out = soundtest::runFilter(*f, in);
  ASSERT_EQ(out.size(), 64000u + 10240u);
  for (size_t i = 0; i < 64000; ++i) {
    int expected = 0;
    if (i % 8000 == 0 && i / 8000 < 7)
      expected = static_cast<int>(20000 * std::pow(0.5f, static_cast<float>(i / 8000)));
    ASSERT_EQ(out[i], expected) << i;
  }
  auto* echo = dynamic_cast<QVMAudioEchoFilter*>(f.get());
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(echo->delaySampleCount(), 8000u);
  EXPECT_EQ(echo->delayAfterStopSampleCount(), 16000u);
  EXPECT_EQ(echo->bufferSize(), 160000u);
}

TEST(VoiceEffects, echoWithoutRepeatsPassesTheInputThrough) {
  struct Case {
    int repeat;
    size_t expectedLength;
  };
  const Case cases[] = {{0, 30000}, {1, 30000}};
  const Samples in = soundtest::randomSamples(30000, -32768, 32767, 9);
  for (const Case& c : cases) {
    QVMAudioEchoFilter f(fnd::Value::dict({{"delayTime", 0.5}, {"volumeDecreaseRate", 0.5}, {"repeat", c.repeat}}));
    const Samples out = soundtest::runFilter(f, in);
    ASSERT_EQ(out.size(), c.expectedLength) << c.repeat;
    EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin())) << c.repeat;
  }
}

// A delay longer than the history floor still echoes (the history grows).
TEST(VoiceEffects, echoLongerThanTheHistoryFloor) {
  QVMAudioEchoFilter f(fnd::Value::dict({{"delayTime", 6.0}, {"volumeDecreaseRate", 0.5}, {"repeat", 3}}));
  Samples in(16000 * 14, 0);
  in[5] = 16000;
  const Samples out = soundtest::runFilter(f, in, 10240, nullptr, 1);
  EXPECT_EQ(out[5 + 96000], 8000);
  EXPECT_EQ(out[5 + 192000], 4000);
}

// The robot gain wave against python on random input (no echo: repeat 1).
TEST(VoiceEffects, robotGainWaveMatchesPython) {
  QVMAudioRobotFilter f(fnd::Value::dict(
      {{"delayTime", 0.01}, {"volumeDecreaseRate", 0.85}, {"repeat", 1}, {"cycleTime", 1}, {"volumeRange", 0.2}}));
  EXPECT_EQ(f.cycleSampleCount(), 2546u);
  const Samples in = soundtest::randomSamples(40000, -32768, 32767, 21);
  const Samples out = soundtest::runFilter(f, in, 8000);
  EXPECT_EQ(out[0], in[0]);  // the gain at the first sample is exactly 1
  testsupport::TempDir dir;
  soundtest::writeRaw(dir.file("in"), in);
  soundtest::writeRaw(dir.file("out"), out);
  const std::string mismatches = soundtest::python(
      "import struct, math\n"
      "def rd(p):\n"
      "    d = open(p,'rb').read(); return struct.unpack('<%dh' % (len(d)//2), d)\n"
      "i = rd('" +
      dir.file("in") + "'); o = rd('" + dir.file("out") +
      "')\n"
      "bad = 0\n"
      "for k, x in enumerate(i):\n"
      "    g = math.cos(k / 2546) * 0.2 + 1 - 0.2\n"
      "    v = max(-32768, min(32767, int(x * g)))\n"
      "    bad += v != o[k]\n"
      "print(bad)\n");
  EXPECT_EQ(mismatches, "0");
}

TEST(VoiceEffects, ringModulationCarriesTheFactorsFrequency) {
  if (!soundtest::haveNumpy()) GTEST_SKIP() << "python3-numpy is not installed";
  QVMAudioSciFiFilter::setSharedPhase(0);
  QVMAudioSciFiFilter f(fnd::Value::dict({{"factor", 0.25}}));
  const Samples in(32000, 10000);
  const Samples out = soundtest::runFilter(f, in, 10240);
  ASSERT_EQ(out.size(), in.size());
  testsupport::TempDir dir;
  soundtest::writeRaw(dir.file("ring"), out);
  EXPECT_NEAR(soundtest::dominantFrequency(dir.file("ring")), 1000.0, 1.0);
  // The phase carries over to the next ring-modulation filter.
  const float phase = QVMAudioSciFiFilter::sharedPhase();
  EXPECT_GT(phase, 0.0f);
  QVMAudioSciFiFilter next(fnd::Value::dict({{"factor", 0.25}}));
  Samples one = {10000};
  next.doFilterSampleNumber(one.data(), 1);
  EXPECT_EQ(one[0], QVMAudioFilterUtility::saturatedSample(std::sin(2.0 * M_PI * phase) * 10000));
}

TEST(VoiceEffects, ringModulationWithoutFactorIsNearSilence) {
  QVMAudioSciFiFilter::setSharedPhase(0);
  auto f = QVMAudioFilter::filterWithClassNameSettings("QVMAudioSciFiFilter",
                                                       QVMAudioFilter::filterSettingsWithName("SciFi"));
  ASSERT_NE(f, nullptr);
  const Samples in = soundtest::randomSamples(16000, -32768, 32767, 4);
  const Samples out = soundtest::runFilter(*f, in);
  for (int16_t v : out) ASSERT_LE(std::abs(v), 3);
}

TEST(VoiceEffects, boostGainSaturates) {
  struct Case {
    float multiple;
    int16_t in;
    int16_t out;
  };
  const Case cases[] = {{1.0f, 12345, 12345},   {2.0f, 1000, 2000}, {2.0f, -1001, -2002}, {2.5f, 20000, 32767},
                        {2.5f, -20000, -32768}, {0.5f, -3, -1},     {1.5f, 3, 4},         {3.0f, 32767, 32767}};
  for (const Case& c : cases) {
    QVMAudioBoostFilter f(fnd::Value::dict({{"multiple", c.multiple}}));
    Samples block = {c.in};
    EXPECT_EQ(f.doFilterSampleNumber(block.data(), 1), 1u);
    EXPECT_EQ(block[0], c.out) << c.multiple << " x " << c.in;
  }
  // Multiple 1 leaves even the extremes untouched.
  QVMAudioBoostFilter unity(fnd::Value::dict({{"multiple", 1.0}}));
  const Samples in = soundtest::randomSamples(5000, -32768, 32767, 8);
  EXPECT_EQ(soundtest::runFilter(unity, in), in);
}

TEST(VoiceEffects, activityFilterPassesThrough) {
  QVMAudioActivityFilter f;
  const Samples in = soundtest::randomSamples(12000, -32768, 32767, 2);
  EXPECT_EQ(soundtest::runFilter(f, in), in);
  EXPECT_FLOAT_EQ(f.durationAdded(), 0.0f);
}

// The equaliser's three bands sum back to the input with unit gains.
TEST(VoiceEffects, simpleEqWithUnitGainsGivesTheInputBack) {
  QVMAudioSimpleEQ eq(880, 5000, 16000);
  const Samples in = soundtest::randomSamples(2000, -20000, 20000, 13);
  for (size_t i = 0; i < in.size(); ++i) {
    const double y = eq.doEQOnSample(in[i]);
    ASSERT_NEAR(y, in[i], 1e-6) << i;
  }
  eq.setLowGainMidGainHighGain(0, 0, 0);
  EXPECT_EQ(eq.doEQOnSample(1000), 0.0);
}

}  // namespace
