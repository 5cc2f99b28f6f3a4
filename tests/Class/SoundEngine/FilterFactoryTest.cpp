// The factory from sound choices to filters, with real clip and music files:
// presets by name, loops from the download folder or the online folder, the
// custom mix's first channel, and the nil cases.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioMixerFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleMixFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TempAppHome.h"

namespace {

using soundtest::Samples;

std::shared_ptr<QVAudioFilterItem> choice(const std::string& name, uint64_t type) {
  return std::make_shared<QVAudioFilterItem>(name, std::nullopt, 0, std::nullopt, type);
}

int16_t mixOf(int16_t voice, int16_t background, float volume) {
  return QVMAudioFilterUtility::mixed(voice,
                                      QVMAudioFilterUtility::saturatedSample(static_cast<float>(background) * volume));
}

TEST(FilterFactory, presetChoicesByName) {
  testsupport::TempAppHome home;
  struct Case {
    std::string name;
    uint64_t type;
    const char* expectedClass;
  };
  const Case cases[] = {
      {"Helium", kQVAudioFilterTypePreset, "QVMAudioHeliumFilter"},
      {"Stage", kQVAudioFilterTypePreset, "QVMAudioStageFilter"},
      {"Original", kQVAudioFilterTypePreset, nullptr},
      {"NoSuchEffect", kQVAudioFilterTypePreset, nullptr},
      {"Helium", kQVAudioFilterTypeLocalMusic, nullptr},
      {"Helium", kQVAudioFilterTypeRemoteMusic, nullptr},
      {"Helium", 7, nullptr},
      // The four loops ship with the application.
      {"FM", kQVAudioFilterTypePreset, "QVMAudioFMFilter"},
      {"Happy", kQVAudioFilterTypePreset, "QVMAudioHappyFilter"},
      {"Relax", kQVAudioFilterTypePreset, "QVMAudioRelaxFilter"},
      {"HipHop", kQVAudioFilterTypePreset, "QVMAudioHipHopFilter"},
  };
  for (const Case& c : cases) {
    auto item = choice(c.name, c.type);
    auto filter = QVMAudioFilter::filterWithItemBgMusicVolume(item.get(), 0.5f);
    if (!c.expectedClass) {
      EXPECT_EQ(filter, nullptr) << c.name << " " << c.type;
      continue;
    }
    ASSERT_NE(filter, nullptr) << c.name;
    EXPECT_EQ(filter->className(), c.expectedClass);
  }
  EXPECT_EQ(QVMAudioFilter::filterWithItemBgMusicVolume(nullptr, 1.0f), nullptr);
}

TEST(FilterFactory, loopsFindTheirClips) {
  testsupport::TempAppHome home;
  const Samples clip = soundtest::randomSamples(1000, -6000, 6000, 61);
  const std::string online = fnd::AppHome::documentsPath() + "/online_audio_filters";
  ASSERT_TRUE(fnd::FileManager::createDirectory(online, true));
  soundtest::writePcmCaf(online + "/Rain.caf", clip);
  soundtest::writePcmCaf(online + "/FM.caf", clip);
  const std::string download = *QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName("Wind");
  soundtest::writePcmCaf(download, clip);
  soundtest::writePcmCaf(fnd::AppHome::documentsPath() + "/stereo.caf", Samples(2000, 5), 2);
  struct Case {
    std::string name;
    uint64_t type;
    std::optional<std::string> localFilterPath;
    float volume;
    float expectedVolume;  // 0: no filter
    const char* expectedClass;
    const Samples* mixed = nullptr;  // the clip heard (default: clip)
  };
  // A shipped loop comes before one of the same name under online_audio_filters.
  const Samples shippedFM = soundtest::readPcmCaf(fnd::Bundle::main().pathForResource("FM", "caf"));
  ASSERT_EQ(shippedFM.size(), 8u * 16000);
  const Case cases[] = {
      // A server loop finds its file in the download folder by name.
      {"Wind", 2, download, 0.4f, 0.4f, "QVMAudioMixerFilter"},
      // No local file: the clip under online_audio_filters plays.
      {"Rain", kQVAudioFilterTypeLoop, std::string("/missing/Rain.caf"), 0.0f, 1.0f, "QVMAudioMixerFilter"},
      {"Rain", kQVAudioFilterTypeLoop, std::nullopt, -1.0f, 1.0f, "QVMAudioMixerFilter"},
      {"Snow", kQVAudioFilterTypeLoop, std::nullopt, 1.0f, 0.0f, nullptr},
      {"../online_audio_filters/Rain", kQVAudioFilterTypeLoop, std::nullopt, 1.0f, 0.0f, nullptr},
      // A loop clip must be mono 16-bit.
      {"Odd", kQVAudioFilterTypeLoop, fnd::AppHome::documentsPath() + "/stereo.caf", 1.0f, 0.0f, nullptr},
      // A preset loop takes its clip and volume from the table.
      {"FM", kQVAudioFilterTypePreset, std::nullopt, 0.9f, 0.3f, "QVMAudioFMFilter", &shippedFM},
  };
  const Samples voice = soundtest::randomSamples(2500, -6000, 6000, 62);
  for (const Case& c : cases) {
    auto item = choice(c.name, c.type);
    item->setLocalFilterPath(c.localFilterPath);
    auto filter = QVMAudioFilter::filterWithItemBgMusicVolume(item.get(), c.volume);
    if (!c.expectedClass) {
      EXPECT_EQ(filter, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(filter, nullptr) << c.name;
    EXPECT_EQ(filter->className(), c.expectedClass);
    EXPECT_FLOAT_EQ(filter->bgMusicVolume(), c.expectedVolume) << c.name;
    const Samples out = soundtest::runFilter(*filter, voice, 1024);
    ASSERT_EQ(out.size(), voice.size());
    const Samples& heard = c.mixed ? *c.mixed : clip;
    for (size_t k = 0; k < voice.size(); ++k) {
      ASSERT_EQ(out[k], mixOf(voice[k], heard[k % heard.size()], c.expectedVolume)) << c.name << " " << k;
    }
  }
}

// The custom mix reads the exported stereo music block by block, mixes its
// first channel only and wraps inside a block without a gap.
TEST(FilterFactory, customMixStreamsTheFirstChannelOfItsMusic) {
  testsupport::TempAppHome home;
  const Samples left = soundtest::randomSamples(3000, -9000, 9000, 71);
  Samples stereo;
  for (int16_t v : left) {
    stereo.push_back(v);
    stereo.push_back(-31000);
  }
  const std::string music = fnd::AppHome::documentsPath() + "/iPodMusic.caf";
  soundtest::writePcmCaf(music, stereo, 2);
  auto item = QVAudioFilterProvider::makeCustomAudioFilterWithNameImageFilterPath("Mine", nullptr, music);
  auto filter = QVMAudioFilter::filterWithItemBgMusicVolume(item.get(), 0.0f);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->className(), "QVMAudioSimpleMixFilter");
  EXPECT_FLOAT_EQ(filter->bgMusicVolume(), 1.0f);
  const Samples voice = soundtest::randomSamples(9000, -9000, 9000, 72);
  const Samples out = soundtest::runFilter(*filter, voice, 2048);
  ASSERT_EQ(out.size(), voice.size());
  for (size_t k = 0; k < voice.size(); ++k) {
    ASSERT_EQ(out[k], mixOf(voice[k], left[k % 3000], 1.0f)) << k;
  }
  item->setLocalFilterPath(std::string("/missing.caf"));
  EXPECT_EQ(QVMAudioFilter::filterWithItemBgMusicVolume(item.get(), 1.0f), nullptr);
}

}  // namespace
