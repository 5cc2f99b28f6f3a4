/*
 * Holds the named preset settings and turns a sound choice into a filter object. The choice's type
 * decides the path: loop and custom-mix items go straight to their own initialisers with the
 * caller's volume. A preset's text is used twice, once to form a class name and once to look up
 * its settings. The class name is matched against a fixed list of makers, so a new preset class
 * must be added there as well as to the table if it needs settings.
 */
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"

#include <functional>
#include <string_view>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioAccelerateFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioActivityFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioBoostFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioCatFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioCowFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioDecelerateFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioEchoFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioHeliumFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioMixerFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioPitchShiftFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioRobotFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSciFiFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioSimpleMixFilter.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioStageFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "QVCore/VyCore/Core/LOG.h"

// The base has nothing to read, and bgMusicVolume_ stays 0 until setBgMusicVolume is called.
QVMAudioFilter::QVMAudioFilter(const fnd::Value& settings) { (void)settings; }

const fnd::Dictionary& QVMAudioFilter::presetTable() {
  // Built once, on first use, and only read afterwards.
  static const fnd::Dictionary table = [] {
    using V = fnd::Value;
    fnd::Dictionary t;
    // The outer names are also the middle part of a class name, so "Cow" leads to
    // QVMAudioCowFilter. The inner names must match what the filter constructors read: without
    // "accelerate", for example, the factor falls back to 1 and the preset has no effect.
    t.set("Helium", V::dict({{"rate", 2.0}}));
    t.set("Cow", V::dict({{"pitchSemiTones", -4.0}, {"rateChange", 0.0}}));
    t.set("Cat", V::dict({{"pitchSemiTones", 6.0}, {"rateChange", 1.15}}));
    t.set("Accelerate", V::dict({{"accelerate", 1.6}}));
    t.set("Decelerate", V::dict({{"decelerate", 0.4}}));
    // At 16000 Hz this is a delay of 8000 samples, six echoes and a tail of 16000 samples.
    t.set("Echo", V::dict({{"delayTime", 0.5}, {"volumeDecreaseRate", 0.5}, {"repeat", 7}}));
    t.set("Stage", V::dict({{"delayTime", 0.1}, {"volumeDecreaseRate", 0.4}, {"repeat", 10}}));
    t.set("Robot", V::dict({{"delayTime", 0.01},
                            {"volumeDecreaseRate", 0.85},
                            {"repeat", 10},
                            {"cycleTime", 1},
                            {"volumeRange", 0.2}}));
    t.set("FM", V::dict({{"mixedAudioName", "FM"}, {"bgMusicVolume", 0.3}}));
    t.set("Happy", V::dict({{"mixedAudioName", "Happy"}, {"bgMusicVolume", 0.6}}));
    t.set("Relax", V::dict({{"mixedAudioName", "Relax"}, {"bgMusicVolume", 0.6}}));
    t.set("HipHop", V::dict({{"mixedAudioName", "HipHop"}, {"bgMusicVolume", 0.6}}));
    t.set("SimpleMix", V::dict({{"bgAudioFilename", "iPodMusic.caf"}, {"bgAudioVolume", 0.6}}));
    return t;
  }();
  return table;
}

fnd::Value QVMAudioFilter::filterSettingsWithName(const std::string& name) {
  // A name missing from the table gives a nil value, which is not an error: a class can still be
  // made from it and must cope with absent settings.
  const fnd::Value* settings = presetTable().find(name);
  return settings ? *settings : fnd::Value();
}

// Passes the block through unchanged. Subclasses that do not override it, such as
// QVMAudioActivityFilter, rely on this.
uint32_t QVMAudioFilter::doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber) {
  (void)samples;
  return sampleNumber;
}

namespace {

using QVMAudioFilterMaker = std::function<std::shared_ptr<QVMAudioFilter>(const fnd::Value&)>;

// Pairs a class's own name with a maker that calls its settings constructor directly, so this kind
// of maker does not return nil.
template <class T>
std::pair<std::string_view, QVMAudioFilterMaker> presetClass() {
  return {T::staticClassName(), [](const fnd::Value& settings) { return std::make_shared<T>(settings); }};
}

// Loop classes are made through initWithSettings instead of a plain constructor, because it can
// answer nil when the clip is missing.
template <class T>
std::pair<std::string_view, QVMAudioFilterMaker> presetLoopClass() {
  return {T::staticClassName(), [](const fnd::Value& settings) -> std::shared_ptr<QVMAudioFilter> {
            return QVMAudioMixerFilter::initWithSettings<T>(settings);
          }};
}

// The maker of a class a preset name can reach; nothing else is made.
const QVMAudioFilterMaker* presetClassMaker(const std::string& className) {
  // The list has static storage, so the maker pointers returned below stay valid for the life of
  // the process, and its first construction is thread-safe.
  static const std::pair<std::string_view, QVMAudioFilterMaker> kClasses[] = {
      presetClass<QVMAudioFilter>(),           presetClass<QVMAudioAccelerateFilter>(),
      presetClass<QVMAudioDecelerateFilter>(), presetClass<QVMAudioHeliumFilter>(),
      presetClass<QVMAudioSciFiFilter>(),      presetClass<QVMAudioBoostFilter>(),
      presetClass<QVMAudioSimpleMixFilter>(),  presetClass<QVMAudioActivityFilter>(),
      presetClass<QVMAudioPitchShiftFilter>(), presetClass<QVMAudioCatFilter>(),
      presetClass<QVMAudioCowFilter>(),        presetClass<QVMAudioEchoFilter>(),
      presetClass<QVMAudioStageFilter>(),      presetClass<QVMAudioRobotFilter>(),
      presetLoopClass<QVMAudioMixerFilter>(),  presetLoopClass<QVMAudioFMFilter>(),
      presetLoopClass<QVMAudioHappyFilter>(),  presetLoopClass<QVMAudioRelaxFilter>(),
      presetLoopClass<QVMAudioHipHopFilter>(),
  };
  for (const auto& [name, make] : kClasses) {
    if (name == className) return &make;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<QVMAudioFilter> QVMAudioFilter::filterWithClassNameSettings(const std::string& className,
                                                                            const fnd::Value& settings) {
  // Nil can mean two things to the caller: the name is not in the list, or the maker itself
  // returned nil.
  const QVMAudioFilterMaker* make = presetClassMaker(className);
  return make ? (*make)(settings) : nullptr;
}

std::shared_ptr<QVMAudioFilter> QVMAudioFilter::filterWithItemBgMusicVolume(const QVAudioFilterItem* item,
                                                                            float bgMusicVolume) {
  if (!item) return nullptr;
  const uint64_t type = item->filterType();
  // This copy is for the log line alone; the preset branch reads the text again with its own
  // default.
  const std::string name = item->btnText().value_or("(null)");
  if (type == kQVAudioFilterTypeServerLoop || type == kQVAudioFilterTypeLoop) {
    // The result is returned as it is, so a nil from this initialiser does not reach the warning
    // below.
    return QVMAudioMixerFilter::initWithFilterItemBgMusicVolume(*item, bgMusicVolume);
  }
  if (type == kQVAudioFilterTypeCustomMix) {
    return QVMAudioSimpleMixFilter::initWithFilterItemBgMusicVolume(*item, bgMusicVolume);
  }
  if (type == kQVAudioFilterTypePreset) {
    const std::string btnText = item->btnText().value_or("");
    // A preset loop whose clip is missing gives nil without the warning.
    if (const QVMAudioFilterMaker* make = presetClassMaker("QVMAudio" + btnText + "Filter")) {
      return (*make)(filterSettingsWithName(btnText));
    }
  }
  LOG::warn("Audio", "audio filter not found %@", name);
  return nullptr;
}
