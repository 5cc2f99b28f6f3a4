// File stages: the filter converter's regions and tails, the auto-boost's level
// and its silent case, the peak measurement, failures before the loop, cancel,
// and the file utilities; outputs read back by ffmpeg where it is installed.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <new>
#include <random>

#include "Class/RUXI-Common/Media/Audio/FWAudioMergerFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioBoostFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAnalyzer.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAutoBoostConverter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioFilterConverter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/Class/SoundEngine/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using soundtest::Samples;

// Runs file conversions on their own threads and checks what they leave behind: the samples
// written, which block was called and the exact directory contents. A test writes a source into a
// temporary directory, builds a converter whose blocks count into an Outcome, starts it and waits
// on the main run loop before reading the counts. The blocks hold the counters by reference, so
// the wait has to end before an Outcome goes out of scope. Joining and merging return their result
// directly and need no such wait.
struct Outcome {
  int successes = 0;
  int failures = 0;
};

// Runs the converter's thread to its end on the main loop (virtual time stays
// while the thread works).
template <class Converter>
void runToEnd(const std::shared_ptr<Converter>& converter) {
  converter->start();
  // A failed assertion here returns from this helper only, so the calling test carries on with its
  // own checks and clean-up.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 60));
  // Runs what is still queued on the main loop, so that the counters are final when the caller
  // reads them.
  fnd::RunLoop::main().drain();
}

// Lists a directory in sorted order, since readdir promises none and the callers compare whole
// vectors. Only the two dot entries are skipped, so a leftover part file would show up. A
// directory that can't be opened gives an empty list.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilterConverter, keepsOnlyTheRegionsThenTheTail) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  const Samples source = soundtest::randomSamples(64000, -12000, 12000, 81);
  soundtest::writePcmCaf(dir.file("R.caf"), source);
  struct Case {
    const char* preset;   // nullptr: the plain filter
    const char* regions;  // JSON, nullptr: none
    std::vector<std::pair<size_t, size_t>> kept;
    size_t tail;
  };
  // Regions are pairs of start and end sample, the end not included. Leaving them unset keeps the
  // whole recording, while an empty list keeps nothing. An empty pair such as 5000 to 5000 or a
  // reversed one adds no samples, and the run still counts as a success.
  const Case cases[] = {
      {nullptr, nullptr, {{0, 64000}}, 0},
      {nullptr, "[[0,16000],[32000,48000]]", {{0, 16000}, {32000, 48000}}, 0},
      {nullptr, "[[60000,90000]]", {{60000, 64000}}, 0},  // cut at the recording's end
      {nullptr, "[[5000,5000],[9000,100]]", {}, 0},
      {nullptr, "[]", {}, 0},
      {"Echo", nullptr, {{0, 64000}}, 10240},
      {"Stage", nullptr, {{0, 64000}}, 0},
  };
  for (const Case& c : cases) {
    std::shared_ptr<QVMAudioFilter> filter =
        c.preset ? QVMAudioFilter::filterWithClassNameSettings(std::string("QVMAudio") + c.preset + "Filter",
                                                               QVMAudioFilter::filterSettingsWithName(c.preset))
                 : std::make_shared<QVMAudioFilter>();
    Outcome outcome;
    auto converter = std::make_shared<QVMAudioFilterConverter>(
        filter, dir.file("R.caf"), dir.file("out.caf"), [&] { ++outcome.successes; }, [&] { ++outcome.failures; });
    // Regions have to be set before runToEnd, which starts the thread at once.
    if (c.regions) converter->setRegions(fnd::parseJson(c.regions));
    runToEnd(converter);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_FALSE(converter->converting());
    const Samples out = soundtest::readPcmCaf(dir.file("out.caf"));
    size_t expectedLength = c.tail;
    // Two regions of 16000 samples give 32000; the Echo case keeps all 64000 and adds its tail of
    // 10240, so 74240 are expected.
    for (const auto& [a, b] : c.kept) expectedLength += b - a;
    ASSERT_EQ(out.size(), expectedLength) << (c.regions ? c.regions : "-");
    // Only the plain filter leaves samples unchanged, so the presets are checked by length alone.
    // The index at runs on across regions because the kept parts lie back to back in the output.
    if (!c.preset) {
      size_t at = 0;
      for (const auto& [a, b] : c.kept) {
        for (size_t i = a; i < b; ++i, ++at) ASSERT_EQ(out[at], source[i]) << i;
      }
    }
    // Comparing the whole listing also proves that no part file stays behind after a success.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"R.caf", "out.caf"}));
  }
}

// The boosted file equals the source times 16384 / peak (float, truncated),
// read back by ffmpeg; a silent recording stays silent.
TEST(AutoBoostConverter, raisesThePeakToHalfScaleOverTheRegions) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  struct Case {
    int amplitude;
    const char* regions;
  };
  const Case cases[] = {{3000, "[[0,16000],[32000,48000]]"}, {0, nullptr}, {20000, nullptr}, {5, "[[100,64000]]"}};
  uint32_t seed = 90;
  for (const Case& c : cases) {
    const Samples source = soundtest::randomSamples(64000, -c.amplitude, c.amplitude, ++seed);
    soundtest::writePcmCaf(dir.file("R.caf"), source);
    int32_t peak = 0;
    // The peak is taken over the whole recording, even when regions are set; they choose what is
    // written, not how loud it gets.
    for (int16_t v : source) peak = std::max(peak, std::abs(static_cast<int32_t>(v)));
    EXPECT_FLOAT_EQ(QVMAudioAnalyzer::getMaxValue(dir.file("R.caf")), static_cast<float>(peak));
    Outcome outcome;
    auto boost = std::make_shared<QVMAudioAutoBoostConverter>(
        dir.file("R.caf"), dir.file("R_boosted.caf"), [&] { ++outcome.successes; }, [&] { ++outcome.failures; });
    if (c.regions) boost->setRegions(fnd::parseJson(c.regions));
    runToEnd(boost);
    ASSERT_EQ(outcome.successes, 1);
    const float multiple = QVMAudioAutoBoostConverter::multipleForPeak(static_cast<float>(peak));
    Samples expected;
    auto keep = [&](size_t a, size_t b) {
      for (size_t i = a; i < b; ++i) {
        // At a multiple of exactly 1 the source sample is expected as it is. Otherwise the product
        // is formed in float as in the rule above: with a peak of 3000, a sample of 1000 becomes
        // 5461.33 and is stored as 5461.
        expected.push_back(multiple == 1.0f
                               ? source[i]
                               : QVMAudioFilterUtility::saturatedSample(multiple * static_cast<float>(source[i])));
      }
    };
    if (!c.regions) {
      keep(0, 64000);
    } else {
      const fnd::Value regions = fnd::parseJson(c.regions);
      for (const fnd::Value& r : *regions.arrayPtr()) {
        keep(static_cast<size_t>(r[0].int64Value()), static_cast<size_t>(r[1].int64Value()));
      }
    }
    if (soundtest::haveTool("ffmpeg")) {
      std::string log;
      // The -y flag lets each case overwrite b.raw from the one before, and the error output is
      // captured so that a failure can show it.
      ASSERT_EQ(
          testsupport::runCommand(
              "ffmpeg -v error -y -i " + dir.file("R_boosted.caf") + " -f s16le " + dir.file("b.raw") + " 2>&1", &log),
          0)
          << log;
      EXPECT_EQ(soundtest::readRaw(dir.file("b.raw")), expected) << c.amplitude;
    } else {
      EXPECT_EQ(soundtest::readPcmCaf(dir.file("R_boosted.caf")), expected) << c.amplitude;
    }
    // The half-scale check leaves out the silent case, the one with amplitude 5 and the one that
    // may already be above 16384.
    if (c.amplitude >= 3000 && c.amplitude < 16384) {
      int32_t boostedPeak = 0;
      for (int16_t v : expected) boostedPeak = std::max(boostedPeak, std::abs(static_cast<int32_t>(v)));
      // The peak is measured over the kept samples only, so this holds as long as the loudest
      // sample lies inside a region. The tolerance of 1 allows for truncation.
      EXPECT_NEAR(boostedPeak, 16384, 1);
    }
  }
}

TEST(FilterConverter, failsBeforeTheLoopWithoutADestination) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  // The 4000 values are interleaved over two channels, which makes 2000 frames.
  soundtest::writePcmCaf(dir.file("stereo.caf"), Samples(4000, 7), 2);
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("junk.caf"), std::string_view("not a caf file"), true));
  // The source is absent, has two channels, or isn't a CAF file at all. Each must end in the
  // failure block and not in a crash or an empty output file.
  for (const char* src : {"missing.caf", "stereo.caf", "junk.caf"}) {
    Outcome outcome;
    auto converter = std::make_shared<QVMAudioFilterConverter>(
        std::make_shared<QVMAudioFilter>(), dir.file(src), dir.file("out.caf"), [&] { ++outcome.successes; },
        [&] { ++outcome.failures; });
    runToEnd(converter);
    EXPECT_EQ(outcome.failures, 1) << src;
    EXPECT_EQ(outcome.successes, 0) << src;
    EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("out.caf"))) << src;
  }
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"junk.caf", "stereo.caf"}));
}

// A write error inside the loop is a failure: the part written is dropped and
// the failure block runs (the chain then goes on with this stage's input).
TEST(FilterConverter, aWriteErrorInTheLoopIsAFailure) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  // The source takes 640000 samples of two bytes, 1280000 bytes, far above the limit of 262144 set
  // below. It is written first because the limit holds for the whole process and would cut it
  // short as well.
  soundtest::writePcmCaf(dir.file("R.caf"), soundtest::randomSamples(16000 * 40, -9000, 9000, 111));
  // Files may not grow past 256 KiB while the converter writes.
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
  // error that the converter can handle.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  // Only the soft limit is lowered. Lowering the hard one could not be undone without privileges,
  // and the restore below would fail.
  limited.rlim_cur = 256 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  Outcome outcome;
  auto converter = std::make_shared<QVMAudioFilterConverter>(
      std::make_shared<QVMAudioFilter>(), dir.file("R.caf"), dir.file("out.caf"), [&] { ++outcome.successes; },
      [&] { ++outcome.failures; });
  runToEnd(converter);
  // The limit and the handler are put back before the results are checked, so later tests can
  // write large files again.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"R.caf"}));
}

// An exception inside a conversion (memory running out in a filter) never
// leaves the converter's thread, which would end the process: the stage fails,
// its failure block runs, and its part file is removed.
class ThrowingFilterForTest : public QVMAudioFilter {
 public:
  // Throws on the first call, so no block of samples ever gets through the filter.
  uint32_t doFilterSampleNumber(int16_t*, uint32_t) override { throw std::bad_alloc(); }
};

TEST(FilterConverter, anExceptionOnItsThreadIsAFailure) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  soundtest::writePcmCaf(dir.file("R.caf"), soundtest::tone(200, 2.0));
  Outcome outcome;
  auto converter = std::make_shared<QVMAudioFilterConverter>(
      std::make_shared<ThrowingFilterForTest>(), dir.file("R.caf"), dir.file("out.caf"), [&] { ++outcome.successes; },
      [&] { ++outcome.failures; });
  runToEnd(converter);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  // The converting flag has to be cleared on the exception path too, not just after a normal end.
  EXPECT_FALSE(converter->converting());
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"R.caf"}));
}

// A cancelled converter calls neither block and leaves no file behind; cancel
// returns at once.
TEST(FilterConverter, cancelCallsNothingAndLeavesNoFile) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  soundtest::writePcmCaf(dir.file("R.caf"), soundtest::tone(200, 30.0));
  // Both converters go through the same source and output path, so the second pass also relies on
  // the first having left nothing there.
  for (bool boost : {false, true}) {
    Outcome outcome;
    if (boost) {
      auto converter = std::make_shared<QVMAudioAutoBoostConverter>(
          dir.file("R.caf"), dir.file("out.caf"), [&] { ++outcome.successes; }, [&] { ++outcome.failures; });
      converter->start();
      // Cancel has to come between the start and the wait, which is why runToEnd can't be used
      // here.
      converter->cancel();
      EXPECT_TRUE(converter->canceled());
    } else {
      // The item is a temporary that is gone once this statement ends, so the converter must take
      // what it needs from it during the call.
      auto converter = QVMAudioFilterConverter::initWithFilterItem(
          *std::make_shared<QVAudioFilterItem>(std::string("Decelerate"), std::nullopt, 0, std::nullopt,
                                               kQVAudioFilterTypePreset),
          1.0f, dir.file("R.caf"), dir.file("out.caf"), [&] { ++outcome.successes; }, [&] { ++outcome.failures; });
      ASSERT_NE(converter, nullptr);
      converter->start();
      converter->cancel();
    }
    // The converter's local handle is already out of scope, so its thread must be able to finish
    // without it. Outcome lives until after this wait.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 60));
    fnd::RunLoop::main().drain();
    EXPECT_EQ(outcome.successes + outcome.failures, 0) << boost;
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"R.caf"})) << boost;
  }
}

TEST(FilterUtility, fileDurationsJoinsAndRegionedCopies) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  const Samples a = soundtest::randomSamples(24000, -9000, 9000, 101);
  const Samples b = soundtest::randomSamples(8000, -9000, 9000, 102);
  soundtest::writePcmCaf(dir.file("a.caf"), a);
  soundtest::writePcmCaf(dir.file("b.caf"), b);
  soundtest::writePcmCaf(dir.file("s.caf"), Samples(400, 1), 2);
  // 24000 samples at 16000 a second last 1.5 seconds; a file that doesn't exist counts as 0 and is
  // no error.
  EXPECT_DOUBLE_EQ(QVMAudioFilterUtility::durationWithAudioFileUrl(dir.file("a.caf")), 1.5);
  EXPECT_DOUBLE_EQ(QVMAudioFilterUtility::durationWithAudioFileUrl(dir.file("none.caf")), 0.0);
  ASSERT_TRUE(QVMAudioFilterUtility::jointAudioFileWithAudioFileOutputFile(dir.file("a.caf"), dir.file("b.caf"),
                                                                           dir.file("ab.caf")));
  Samples joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  EXPECT_EQ(soundtest::readPcmCaf(dir.file("ab.caf")), joined);
  // A mono file can't be joined with a stereo one, and a missing second input is refused in the
  // same way.
  EXPECT_FALSE(QVMAudioFilterUtility::jointAudioFileWithAudioFileOutputFile(dir.file("a.caf"), dir.file("s.caf"),
                                                                            dir.file("x.caf")));
  EXPECT_FALSE(QVMAudioFilterUtility::jointAudioFileWithAudioFileOutputFile(dir.file("a.caf"), dir.file("none.caf"),
                                                                            dir.file("x.caf")));

  // An empty or missing source is refused by the return value at once, so null blocks are accepted
  // here.
  EXPECT_FALSE(QVMAudioFilterUtility::makeRegionedAudioFileWithSourceFileRegionsSuccessBlockFailureBlock(
      "", fnd::Value(), nullptr, nullptr));
  EXPECT_FALSE(QVMAudioFilterUtility::makeRegionedAudioFileWithSourceFileRegionsSuccessBlockFailureBlock(
      dir.file("none.caf"), fnd::Value(), nullptr, nullptr));
  std::string produced;
  // A true result only means that the work has begun. The path arrives later through the success
  // block, so produced is read after the wait.
  ASSERT_TRUE(QVMAudioFilterUtility::makeRegionedAudioFileWithSourceFileRegionsSuccessBlockFailureBlock(
      dir.file("a.caf"), fnd::parseJson("[[1000,3000]]"), [&](const std::string& p) { produced = p; }, nullptr));
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 60));
  // The copy lands beside its source with _regioned before the extension, and samples 1000 to 3000
  // make 2000.
  EXPECT_EQ(produced, dir.file("a_regioned.caf"));
  EXPECT_EQ(soundtest::readPcmCaf(produced).size(), 2000u);
}

// Files of different kinds join at the smallest rate (the default's when it is
// lower: the inputs are resampled on reading), mono, in order; read back by
// ffprobe.
TEST(AudioMerger, joinsFilesAtTheSmallestRate) {
  testsupport::TempDir dir;
  soundtest::writePcmCaf(dir.file("a.caf"), soundtest::randomSamples(16000, -9000, 9000, 121));
  soundtest::writeWav(dir.file("b.wav"), soundtest::randomSamples(8000, -9000, 9000, 122));
  soundtest::writePcmCaf(dir.file("c.caf"), soundtest::randomSamples(16000 * 5, -9000, 9000, 123));
  ASSERT_EQ(media::AACFileConverter::convert(dir.file("c.caf"), dir.file("c-aac.caf"), 0), media::kNoErr);
  fnd::Bytes aac = fnd::FileManager::readFile(dir.file("c-aac.caf")).value_or(fnd::Bytes());
  ASSERT_GT(aac.size(), 12000u);
  std::mt19937 rng(41);
  // Overwrites 3000 bytes in the middle. As the file is larger than 12000 bytes, at least 4500
  // stay intact on either side, so it still opens and reports its rate, and the error shows only
  // while decoding. The fixed seed makes the damage the same on each run.
  for (size_t i = (aac.size() - 3000) / 2, end = i + 3000; i < end; ++i) aac[i] = static_cast<uint8_t>(rng());
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("damaged.caf"), aac, false));
  struct Case {
    std::vector<std::string> inputs;
    double defaultRate;
    double rate;
    bool merged;
    double seconds;
  };
  // A default rate of 0 takes no part in the minimum, while 8000 wins over a file at 16000. The
  // first row joins 16000 and 8000 samples to 1.5 seconds and shows that a file URL and a plain
  // path can be mixed. A missing input gives rate 0 and no merge.
  const Case cases[] = {
      {{"file://" + dir.file("a.caf"), dir.file("b.wav")}, 0, 16000, true, 1.5},
      {{dir.file("a.caf")}, 8000, 8000, true, 1.0},
      {{dir.file("a.caf"), dir.file("missing.wav")}, 0, 0, false, 0},
      // An AAC input damaged in the middle: its decode error fails the merge.
      {{dir.file("a.caf"), dir.file("damaged.caf")}, 0, 16000, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FWAudioMergerFilter::minmSampleRateWithInputFilesDefaultSamplRate(c.inputs, c.defaultRate), c.rate);
    EXPECT_EQ(
        FWAudioMergerFilter::mergeAudioFilePathsOutputPathDefaultSampleRate(c.inputs, dir.file("m.caf"), c.defaultRate),
        c.merged);
    if (!c.merged) continue;
    std::unique_ptr<media::AudioFile> file;
    ASSERT_EQ(media::AudioFile::open(dir.file("m.caf"), &file), media::kNoErr);
    EXPECT_EQ(file->dataFormat(), FWAudioMergerFilter::setDefaultAudioFormatFlagsSampleRateNumChannels(c.rate, 1));
    // A PCM packet is one frame, so packets divided by the rate give seconds. The tolerance of
    // 0.01 is 160 frames at 16000 and leaves room for small length changes from resampling.
    EXPECT_NEAR(static_cast<double>(file->packetCount()) / c.rate, c.seconds, 0.01);
    if (soundtest::haveTool("ffprobe")) {
      const std::string probe = soundtest::probeStream(dir.file("m.caf"));
      EXPECT_EQ(probe.substr(0, probe.find('\n')), "pcm_s16le," + std::to_string(static_cast<int>(c.rate)) + ",1");
    }
  }
}

}  // namespace
