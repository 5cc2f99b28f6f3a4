// The conversion chain end to end on a spoken recording: boost, effect and AAC
// checked by ffprobe, the fallbacks of each stage, a newer chain replacing a
// running one, and the converting flag over the whole run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AACFileConverter.h"
#include "tests/Class/SoundEngine/ChainTestSupport.h"
#include "tests/support/TempAppHome.h"

namespace {

using soundtest::FakePublishJob;
using soundtest::Samples;

class ConversionChain : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!soundtest::haveChainTools()) GTEST_SKIP() << "espeak-ng, ffmpeg or ffprobe is not installed";
    speech_ = soundtest::spokenSamples("The quick brown fox jumps over the lazy dog, twice over.", home_.path());
    ASSERT_GT(speech_.size(), 32000u);
    // Quiet speech, so the boost has work to do.
    for (int16_t& v : speech_) v = static_cast<int16_t>(v / 4);
    job_ = std::make_shared<FakePublishJob>();
  }

  std::string recording(const std::string& name) {
    const std::string path = home_.path() + "/" + name;
    soundtest::writePcmCaf(path, speech_);
    return path;
  }

  // Runs the main loop until the job has uploaded; every turn before that
  // must see the chain converting.
  void runChain(FakePublishJob& job, bool* alwaysConverting) {
    *alwaysConverting = true;
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] {
          if (job.uploads > 0) return true;
          if (!QVAudioConverterCenter::converting()) *alwaysConverting = false;
          return false;
        },
        120));
    fnd::RunLoop::main().drain();
  }

  std::shared_ptr<QVAudioFilterItem> preset(const std::string& name) {
    return std::make_shared<QVAudioFilterItem>(name, std::nullopt, 0, std::nullopt, kQVAudioFilterTypePreset);
  }

  testsupport::VirtualTime time_;
  testsupport::TempAppHome home_;
  Samples speech_;
  std::shared_ptr<FakePublishJob> job_;
};

TEST_F(ConversionChain, boostEffectAndAacGiveTheUploadedFile) {
  const std::string src = recording("R.caf");
  const size_t n = speech_.size();
  const size_t cut = n / 3;
  job_->regions = fnd::Value::array({fnd::Value::array({0, static_cast<int64_t>(cut)}),
                                     fnd::Value::array({static_cast<int64_t>(2 * cut), static_cast<int64_t>(n)})});
  QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(preset("Cat"), src, true, job_);
  EXPECT_TRUE(QVAudioConverterCenter::converting());
  bool alwaysConverting = false;
  runChain(*job_, &alwaysConverting);
  EXPECT_TRUE(alwaysConverting);
  EXPECT_TRUE(job_->convertingAtUpload);
  EXPECT_FALSE(QVAudioConverterCenter::converting());
  EXPECT_FALSE(QVAudioConverterCenter::hasRunningConverter());
  const std::string base = home_.path() + "/R";
  EXPECT_EQ(job_->audioPath, base + "_boosted_filtered.aac");
  EXPECT_EQ(job_->uploads, 1);
  // One giveup per stage, then the path and the upload.
  EXPECT_EQ(job_->calls, (std::vector<std::string>{"giveup", "giveup", "giveup", "path:" + job_->audioPath, "upload"}));
  const size_t kept = n - cut;
  const Samples boosted = soundtest::readPcmCaf(base + "_boosted.caf");
  ASSERT_EQ(boosted.size(), kept);
  int32_t peak = 0;
  for (int16_t v : boosted) peak = std::max(peak, std::abs(static_cast<int32_t>(v)));
  EXPECT_NEAR(peak, 16384, 1);
  const Samples filtered = soundtest::readPcmCaf(base + "_boosted_filtered.caf");
  EXPECT_NEAR(static_cast<double>(filtered.size()), static_cast<double>(kept), 0.01 * kept);
  // ffprobe: AAC, 16 kHz, mono, as long as the filtered file.
  const std::string probe = soundtest::probeStream(job_->audioPath);
  EXPECT_EQ(probe.substr(0, probe.find('\n')), "aac,16000,1") << probe;
  EXPECT_TRUE(soundtest::decodesToAbout(job_->audioPath, filtered.size()));
}

// Each stage that cannot run passes its own input on. A directory in the place
// of a stage's output makes that stage fail.
TEST_F(ConversionChain, fallbacksPassEachStagesInputOn) {
  struct Case {
    const char* name;
    const char* choice;  // nullptr: no choice
    uint64_t type;
    bool boost;
    const char* blocked;  // output made unwritable
    const char* stale;    // a file left by an earlier attempt
    bool regions;
    const char* uploaded;    // relative to the folder, R = the recording's base
    size_t expectedSamples;  // 0: the whole recording
  };
  const Case cases[] = {
      {"original with boost", "Original", kQVAudioFilterTypePreset, true, nullptr, nullptr, false, "R_boosted.aac", 0},
      {"nothing", nullptr, 0, false, nullptr, nullptr, false, "R.aac", 0},
      {"no filter for the choice", "Rain", kQVAudioFilterTypeLoop, false, nullptr, "R_filtered.caf", false, "R.aac", 0},
      {"no filter after boost", "Rain", kQVAudioFilterTypeLoop, true, nullptr, "R_boosted_filtered.caf", false,
       "R_boosted.aac", 0},
      {"failed effect", "Echo", kQVAudioFilterTypePreset, true, "R_boosted_filtered.caf", nullptr, false,
       "R_boosted.aac", 0},
      {"failed boost keeps the regions", nullptr, 0, true, "R_boosted.caf", nullptr, true, "R_filtered.aac", 16000},
      {"failed boost with an effect", "Stage", kQVAudioFilterTypePreset, true, "R_boosted.caf", nullptr, true,
       "R_filtered.aac", 16000},
      {"failed aac uploads its source", nullptr, 0, false, "R.aac", nullptr, false, "R.caf", 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string folder = home_.path() + "/job" + std::to_string(index++);
    ASSERT_TRUE(fnd::FileManager::createDirectory(folder, true));
    soundtest::writePcmCaf(folder + "/R.caf", speech_);
    if (c.blocked) {
      ASSERT_TRUE(fnd::FileManager::createDirectory(folder + "/" + c.blocked, true));
    }
    if (c.stale) soundtest::writePcmCaf(folder + "/" + c.stale, Samples(160000, 9));
    auto job = std::make_shared<FakePublishJob>();
    if (c.regions) job->regions = fnd::parseJson("[[16000,24000],[40000,48000]]");
    std::shared_ptr<QVAudioFilterItem> item;
    if (c.choice) {
      item = std::make_shared<QVAudioFilterItem>(std::string(c.choice), std::nullopt, 0, std::nullopt, c.type);
    }
    QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(item, folder + "/R.caf", c.boost,
                                                                                    job);
    bool alwaysConverting = false;
    runChain(*job, &alwaysConverting);
    EXPECT_TRUE(alwaysConverting) << c.name;
    EXPECT_FALSE(QVAudioConverterCenter::converting()) << c.name;
    EXPECT_EQ(job->uploads, 1) << c.name;
    EXPECT_EQ(job->audioPath, folder + "/" + c.uploaded) << c.name;
    const size_t samples = c.expectedSamples ? c.expectedSamples : speech_.size();
    // Decoded as long as what the stage had (the stale files are much longer).
    if (std::string(c.uploaded) == "R.caf") {
      EXPECT_EQ(soundtest::decodedSampleCount(job->audioPath), static_cast<long>(samples)) << c.name;
    } else {
      EXPECT_TRUE(soundtest::decodesToAbout(job->audioPath, samples)) << c.name;
      EXPECT_EQ(soundtest::probeStream(job->audioPath).substr(0, 11), "aac,16000,1") << c.name;
    }
  }
}

// When the boost fails and cutting the regions in the next stage fails too,
// the chain fails: the raw recording, discarded audio included, is never
// uploaded; the job is given no file. A directory in the place of a stage's
// output makes that stage fail.
TEST_F(ConversionChain, aFailedBoostWhoseCutFailsTooFailsTheChain) {
  struct Case {
    const char* name;
    const char* choice;  // nullptr: no choice
    uint64_t type;
  };
  const Case cases[] = {{"no choice", nullptr, 0},
                        {"an effect", "Echo", kQVAudioFilterTypePreset},
                        {"no filter for the choice", "Rain", kQVAudioFilterTypeLoop}};
  int index = 0;
  for (const Case& c : cases) {
    const std::string folder = home_.path() + "/cut" + std::to_string(index++);
    ASSERT_TRUE(fnd::FileManager::createDirectory(folder + "/R_boosted.caf", true));
    ASSERT_TRUE(fnd::FileManager::createDirectory(folder + "/R_filtered.caf", true));
    soundtest::writePcmCaf(folder + "/R.caf", speech_);
    auto job = std::make_shared<FakePublishJob>();
    job->regions = fnd::parseJson("[[16000,24000],[40000,48000]]");
    std::shared_ptr<QVAudioFilterItem> item;
    if (c.choice) {
      item = std::make_shared<QVAudioFilterItem>(std::string(c.choice), std::nullopt, 0, std::nullopt, c.type);
    }
    QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(item, folder + "/R.caf", true, job);
    bool alwaysConverting = false;
    runChain(*job, &alwaysConverting);
    EXPECT_TRUE(alwaysConverting) << c.name;
    EXPECT_EQ(job->uploads, 1) << c.name;
    EXPECT_EQ(job->calls, (std::vector<std::string>{"giveup", "giveup", "path:", "upload"})) << c.name;
    EXPECT_FALSE(QVAudioConverterCenter::converting()) << c.name;
    EXPECT_FALSE(QVAudioConverterCenter::hasRunningConverter()) << c.name;
    for (const char* made : {"R.aac", "R_filtered.aac", "R_boosted.aac"}) {
      EXPECT_FALSE(fnd::FileManager::fileExists(folder + "/" + made)) << c.name << ": " << made;
    }
  }
}

// A disk that fills under the chain (a file-size limit in CI; a small tmpfs
// with tools/audio/disk-full). Filled during the boost, the cut of the next
// stage fails too: the chain fails, and the raw recording is not uploaded.
// Filled during the AAC stage: the stage fails without leaving a file and
// passes its source on, as a failed AAC stage does.
TEST_F(ConversionChain, aFullDiskFailsItsStageNeverUploadingDiscardedAudio) {
  struct Case {
    const char* name;
    const char* choice;
    bool boost;
    uint64_t room;
    const char* uploaded;  // "": the chain failed
  };
  const Case cases[] = {{"filled during the boost", nullptr, true, 16 * 1024, ""},
                        {"filled during the boost, with an effect", "Echo", true, 16 * 1024, ""},
                        {"filled during aac", nullptr, false, 6 * 1024, "R.caf"},
                        {"full before aac", nullptr, false, 0, "R.caf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    soundtest::FillingDisk disk;
    soundtest::writePcmCaf(disk.file("R.caf"), speech_);
    auto job = std::make_shared<FakePublishJob>();
    job->regions = fnd::parseJson("[[16000,24000],[40000,48000]]");
    std::shared_ptr<QVAudioFilterItem> item = c.choice ? preset(c.choice) : nullptr;
    disk.leaveRoom(c.room);
    QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(item, disk.file("R.caf"), c.boost,
                                                                                    job);
    bool alwaysConverting = false;
    runChain(*job, &alwaysConverting);
    disk.release();
    EXPECT_TRUE(alwaysConverting);
    EXPECT_EQ(job->uploads, 1);
    EXPECT_EQ(job->audioPath, *c.uploaded ? disk.file(c.uploaded) : std::string());
    EXPECT_FALSE(QVAudioConverterCenter::converting());
    std::vector<std::string> left =
        fnd::FileManager::contentsOfDirectory(disk.folder()).value_or(std::vector<std::string>());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"R.caf"});
    EXPECT_EQ(soundtest::readPcmCaf(disk.file("R.caf")), speech_);
  }
}

// A real AAC recording damaged in the middle, given to the chain as it is
// (the AAC stage decodes any file): the stage fails with an error, no ".aac"
// is left, and the stage's source goes on as a failed AAC stage's does.
TEST_F(ConversionChain, aCorruptedAacSourceFailsTheAacStage) {
  const std::string pcm = recording("P.caf");
  const std::string good = home_.path() + "/A.caf";
  ASSERT_EQ(media::kNoErr, media::AACFileConverter::convert(pcm, good, 0));
  fnd::Bytes bytes = fnd::FileManager::readFile(good).value_or(fnd::Bytes());
  ASSERT_GT(bytes.size(), 6000u);
  std::mt19937 rng(40);
  for (size_t i = (bytes.size() - 3000) / 2, end = i + 3000; i < end; ++i) bytes[i] = static_cast<uint8_t>(rng());
  const std::string bad = home_.path() + "/B.caf";
  ASSERT_TRUE(fnd::FileManager::writeFile(bad, bytes, false));
  QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(nullptr, bad, false, job_);
  bool alwaysConverting = false;
  runChain(*job_, &alwaysConverting);
  EXPECT_EQ(job_->uploads, 1);
  EXPECT_EQ(job_->audioPath, bad);
  EXPECT_FALSE(fnd::FileManager::fileExists(home_.path() + "/B.aac"));
  EXPECT_FALSE(QVAudioConverterCenter::converting());
  EXPECT_FALSE(QVAudioConverterCenter::hasRunningConverter());
}

TEST_F(ConversionChain, noSourceClearsTheFlagAndUploadsNothing) {
  const std::string src = recording("R.caf");
  QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(preset("Cat"), src, true, job_);
  EXPECT_TRUE(QVAudioConverterCenter::converting());
  auto other = std::make_shared<FakePublishJob>();
  QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(nullptr, std::nullopt, false, other);
  EXPECT_FALSE(QVAudioConverterCenter::converting());
  EXPECT_FALSE(QVAudioConverterCenter::hasRunningConverter());
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 60));
  fnd::RunLoop::main().drain();
  EXPECT_EQ(job_->uploads, 0);
  EXPECT_EQ(other->uploads, 0);
  EXPECT_EQ(other->calls, (std::vector<std::string>{"giveup"}));
}

// A newer chain stops the running one at each of its stages: the old chain's
// blocks are never called, the new chain uploads its own file.
TEST_F(ConversionChain, newerChainReplacesTheRunningOne) {
  struct Case {
    const char* name;
    bool boost;
    const char* choice;
    int turnsBeforeReplacing;  // main-loop turns the first chain runs for
  };
  const Case cases[] = {{"during the boost", true, "Decelerate", 0},
                        {"during the effect", false, "Decelerate", 0},
                        {"during aac", false, nullptr, 0}};
  int index = 0;
  for (const Case& c : cases) {
    const std::string first = recording("A" + std::to_string(index) + ".caf");
    const std::string second = recording("B" + std::to_string(index) + ".caf");
    ++index;
    auto oldJob = std::make_shared<FakePublishJob>();
    auto newJob = std::make_shared<FakePublishJob>();
    std::shared_ptr<QVAudioFilterItem> item = c.choice ? preset(c.choice) : nullptr;
    QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(item, first, c.boost, oldJob);
    QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(nullptr, second, false, newJob);
    bool alwaysConverting = false;
    runChain(*newJob, &alwaysConverting);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return fnd::Activity::inFlight() == 0; }, 60));
    fnd::RunLoop::main().drain();
    EXPECT_TRUE(alwaysConverting) << c.name;
    EXPECT_EQ(oldJob->uploads, 0) << c.name;
    EXPECT_EQ(oldJob->calls, (std::vector<std::string>{"giveup"})) << c.name;
    EXPECT_EQ(newJob->uploads, 1) << c.name;
    EXPECT_EQ(newJob->audioPath, second.substr(0, second.size() - 4) + ".aac") << c.name;
    EXPECT_FALSE(QVAudioConverterCenter::converting()) << c.name;
  }
}

TEST_F(ConversionChain, standAloneAacConversion) {
  const std::string src = recording("R.caf");
  int successes = 0;
  int failures = 0;
  QVAudioConverterCenter::convertWithSrcFilePathDstFilePathSuccessBlockFailureBlock(
      src, home_.path() + "/out.aac", [&] { ++successes; }, [&] { ++failures; });
  EXPECT_TRUE(QVAudioConverterCenter::converting());
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return successes + failures > 0; }, 60));
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(QVAudioConverterCenter::converting());
  EXPECT_EQ(soundtest::probeStream(home_.path() + "/out.aac").substr(0, 11), "aac,16000,1");
  QVAudioConverterCenter::convertWithSrcFilePathDstFilePathSuccessBlockFailureBlock(
      home_.path() + "/missing.caf", home_.path() + "/out2.aac", [&] { ++successes; }, [&] { ++failures; });
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failures > 0; }, 60));
  EXPECT_FALSE(fnd::FileManager::fileExists(home_.path() + "/out2.aac"));
  QVAudioConverterCenter::convertWithSrcFilePathDstFilePathSuccessBlockFailureBlock(std::nullopt, std::nullopt, nullptr,
                                                                                    nullptr);
  EXPECT_FALSE(QVAudioConverterCenter::converting());
}

}  // namespace
