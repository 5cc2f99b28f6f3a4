// The filter base: the preset table, class look-up by preset name, the
// saturating mix (a table of known values and an independent python reference on random
// pairs) and the plain filter's pass-through.
#include <gtest/gtest.h>

#include <sstream>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Pins down the filter base, from its static look-ups to a plain instance. Preset names are turned
// into settings, and names with their settings into filter objects whose class names are compared.
// The mixing rule is held against worked values and against a Python script that gets its samples
// through raw files and answers as text. A plain filter must hand random samples back unchanged.
// The tests share no state, so each can run alone.
TEST(FilterPresetTable, holdsEveryPresetWithItsSettings) {
  struct Case {
    const char* name;
    fnd::Value settings;
  };
  using V = fnd::Value;
  const Case cases[] = {
      {"Helium", V::dict({{"rate", 2.0}})},
      {"Cow", V::dict({{"pitchSemiTones", -4.0}, {"rateChange", 0.0}})},
      {"Cat", V::dict({{"pitchSemiTones", 6.0}, {"rateChange", 1.15}})},
      {"Accelerate", V::dict({{"accelerate", 1.6}})},
      {"Decelerate", V::dict({{"decelerate", 0.4}})},
      {"Echo", V::dict({{"delayTime", 0.5}, {"volumeDecreaseRate", 0.5}, {"repeat", 7}})},
      {"Stage", V::dict({{"delayTime", 0.1}, {"volumeDecreaseRate", 0.4}, {"repeat", 10}})},
      {"Robot", V::dict({{"delayTime", 0.01},
                         {"volumeDecreaseRate", 0.85},
                         {"repeat", 10},
                         {"cycleTime", 1},
                         {"volumeRange", 0.2}})},
      {"FM", V::dict({{"mixedAudioName", "FM"}, {"bgMusicVolume", 0.3}})},
      {"Happy", V::dict({{"mixedAudioName", "Happy"}, {"bgMusicVolume", 0.6}})},
      {"Relax", V::dict({{"mixedAudioName", "Relax"}, {"bgMusicVolume", 0.6}})},
      {"HipHop", V::dict({{"mixedAudioName", "HipHop"}, {"bgMusicVolume", 0.6}})},
      {"SimpleMix", V::dict({{"bgAudioFilename", "iPodMusic.caf"}, {"bgAudioVolume", 0.6}})},
      {"Original", V()},
      {"helium", V()},
      {"", V()},
  };
  size_t presets = 0;
  for (const Case& c : cases) {
    const fnd::Value got = QVMAudioFilter::filterSettingsWithName(c.name);
    EXPECT_EQ(got, c.settings) << c.name;
    if (!c.settings.isNil()) {
      ++presets;
      // Integer settings stay integers, the rest are reals.
      for (const auto& [key, value] : *got.dictPtr()) {
        const bool integer = key == "repeat" || key == "cycleTime";
        // Settings such as mixedAudioName hold strings, so the check is limited to numbers: repeat
        // 7 must be an integer and delayTime 0.5 a real.
        if (value.isNumber()) {
          EXPECT_EQ(value.isInteger(), integer) << c.name << " " << key;
        }
      }
    }
  }
  // The cases above hold 13 names with settings, so a preset added to the real table without a
  // case here fails on the size. The nil cases are not counted.
  EXPECT_EQ(QVMAudioFilter::presetTable().size(), presets);
}

TEST(FilterPresetTable, presetNamesMakeTheirClasses) {
  struct Case {
    const char* name;
    const char* expectedClass;  // nullptr: no filter
  };
  // SciFi, Boost, PitchShift and Activity have no entry in the preset table, so they must be built
  // from nil settings. A name that forms no known class, including one with a path in it, gives
  // nullptr.
  const Case cases[] = {
      {"Helium", "QVMAudioHeliumFilter"},
      {"Cow", "QVMAudioCowFilter"},
      {"Cat", "QVMAudioCatFilter"},
      {"Accelerate", "QVMAudioAccelerateFilter"},
      {"Decelerate", "QVMAudioDecelerateFilter"},
      {"Echo", "QVMAudioEchoFilter"},
      {"Stage", "QVMAudioStageFilter"},
      {"Robot", "QVMAudioRobotFilter"},
      {"SciFi", "QVMAudioSciFiFilter"},
      {"Boost", "QVMAudioBoostFilter"},
      {"PitchShift", "QVMAudioPitchShiftFilter"},
      {"SimpleMix", "QVMAudioSimpleMixFilter"},
      {"Activity", "QVMAudioActivityFilter"},
      {"Original", nullptr},
      {"Nonexistent", nullptr},
      {"../Echo", nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    auto filter = QVMAudioFilter::filterWithClassNameSettings("QVMAudio" + name + "Filter",
                                                              QVMAudioFilter::filterSettingsWithName(name));
    if (!c.expectedClass) {
      EXPECT_EQ(filter, nullptr) << name;
      continue;
    }
    ASSERT_NE(filter, nullptr) << name;
    EXPECT_EQ(filter->className(), c.expectedClass);
  }
}

// With equal signs the sum is reduced by the scaled product: 16384 and 16384 give 32768 - (16384 *
// 16384 >> 15) = 32768 - 8192 = 24576.
TEST(FilterUtility, mixedValueMatchesTheTable) {
  struct Case {
    int16_t a, b;
    int32_t mixed;
  };
  // Opposite signs are mixed after a shift by 32768: 10000 and -10000 become 42768 and 22768, and
  // 131072 - 29716 - 98304 = 3052. Results are clamped to 32767 on both sides, so -32768 never
  // comes out, even for 0 mixed with -32768.
  const Case cases[] = {
      {0, 0, 0},
      {1000, 0, 1000},
      {-1000, 0, -1000},
      {100, 200, 300},
      {16384, 16384, 24576},
      {-16384, -16384, -24576},
      {32767, 32767, 32767},
      {-32768, -32768, -32767},
      {10000, -10000, 3052},
      {16384, -16384, 8192},
      {-20000, 12000, -675},
      {0, -32768, -32767},
      {32767, -32768, 32766},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVMAudioFilterUtility::mixedValue1Value2(c.a, c.b), c.mixed) << c.a << ", " << c.b;
  }
}

TEST(FilterUtility, mixedValueAgreesWithPythonOnRandomPairs) {
  // Fixed seeds repeat the same pairs on each run, and two different seeds keep the inputs from
  // being the same sequence.
  const soundtest::Samples a = soundtest::randomSamples(20000, -32768, 32767, 11);
  const soundtest::Samples b = soundtest::randomSamples(20000, -32768, 32767, 12);
  testsupport::TempDir dir;
  soundtest::writeRaw(dir.file("a"), a);
  soundtest::writeRaw(dir.file("b"), b);
  // An independent reading of the rule: Python's >> is an arithmetic shift and
  // its integers never overflow.
  const std::string out = soundtest::python(
      "import struct\n"
      "def rd(p):\n"
      "    d = open(p,'rb').read(); return struct.unpack('<%dh' % (len(d)//2), d)\n"
      "def sgn(v): return (v > 0) - (v < 0)\n"
      "def mix(a, b):\n"
      "    if sgn(a) == sgn(b):\n"
      "        r = a + b - sgn(a) * ((a * b) >> 15)\n"
      "        if abs(r) >= 32768: r = sgn(a) * 32767\n"
      "    else:\n"
      "        A = a + 32768; B = b + 32768\n"
      "        r = 2 * (A + B) - ((A * B) >> 15) - 65536 - 32768\n"
      "    if abs(r) >= 32768: r = sgn(r) * 32767\n"
      "    return r\n"
      "a = rd('" +
      dir.file("a") + "'); b = rd('" + dir.file("b") +
      "')\n"
      "print(' '.join(str(mix(x, y)) for x, y in zip(a, b)))\n");
  std::istringstream in(out);
  for (size_t i = 0; i < a.size(); ++i) {
    int32_t expected = 0;
    // Output that is too short or not a number, as when the script fails, stops the test here
    // instead of comparing against a stale value.
    ASSERT_TRUE(in >> expected);
    ASSERT_EQ(QVMAudioFilterUtility::mixedValue1Value2(a[i], b[i]), expected) << a[i] << ", " << b[i];
  }
}

TEST(FilterBase, passesBlocksThroughAndAddsNoTail) {
  QVMAudioFilter filter;
  const soundtest::Samples in = soundtest::randomSamples(25000, -32768, 32767, 3);
  // The equality covers length as well as samples, so an added tail would fail here too.
  EXPECT_EQ(soundtest::runFilter(filter, in), in);
  EXPECT_TRUE(filter.shouldStop());
  EXPECT_FLOAT_EQ(filter.durationPlused(), 1.0f);
  EXPECT_FLOAT_EQ(filter.durationAdded(), 0.0f);
}

}  // namespace
