// QVMAudioFilter: the common contract of every sound filter, the process-wide
// table of named presets and the factory that turns a sound choice into a filter.
//
// Samples are signed 16-bit mono PCM at 16000 Hz, processed in place in blocks.
// The driving contract every driver (file converter, file player) follows:
//  1. the blocks of one source go in order to one filter object, on one thread
//     at a time; a filter is never shared between sources;
//  2. doFilter may keep samples back but never returns more than it was given;
//     the driver uses exactly the returned number from the start of the block;
//  3. when the source has run out, the driver repeats: addStoppedSampleCount
//     with its block size, shouldStop, and unless YES a block of zeros through
//     doFilter; so the filter decides the length of its tail;
//  4. a recording without regions lasts source length x durationPlused +
//     durationAdded.
//
// Threading: the preset table is built once (thread-safe) and only read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class QVAudioFilterItem;

class QVMAudioFilter : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioFilter, fnd::Object)

  QVMAudioFilter() = default;
  // Plain initialisation: the base ignores the settings (nil or a dictionary).
  explicit QVMAudioFilter(const fnd::Value& settings);

  // The preset's settings dictionary; nil for names the table does not hold
  // ("Original" among them).
  static fnd::Value filterSettingsWithName(const std::string& name);
  // The whole table (name -> settings), for callers that list the presets.
  static const fnd::Dictionary& presetTable();

  // A new filter for the choice, or nil (logged "audio filter not found %@")
  // when its type or name has none or its files are missing. The volume is
  // used by the loop and custom-mix types; presets take theirs from their
  // settings.
  static std::shared_ptr<QVMAudioFilter> filterWithItemBgMusicVolume(const QVAudioFilterItem* item,
                                                                     float bgMusicVolume);
  // The preset class named "QVMAudio<name>Filter" made from the settings; nil
  // when no such class exists.
  static std::shared_ptr<QVMAudioFilter> filterWithClassNameSettings(const std::string& className,
                                                                     const fnd::Value& settings);

  // Filters the block in place; answers how many output samples now start the
  // block (never more than sampleNumber).
  virtual uint32_t doFilterSampleNumber(int16_t* samples, uint32_t sampleNumber);
  // YES when the driver may end the output after the input ran out.
  virtual bool shouldStop() { return true; }
  // The driver is about to feed this many silent samples after the input.
  virtual void addStoppedSampleCount(uint32_t count) { (void)count; }
  // Factor by which the filter stretches the recording.
  virtual float durationPlused() const { return 1.0f; }
  // Seconds the filter adds at the end.
  virtual float durationAdded() const { return 0.0f; }

  float bgMusicVolume() const { return bgMusicVolume_; }
  void setBgMusicVolume(float v) { bgMusicVolume_ = v; }

 private:
  float bgMusicVolume_ = 0.0f;
};
