/*
 * Turns a recording into an upload by re-entering runStage once per step: each completion calls it
 * again with the file to go on from and with the finished step switched off, until no boost,
 * choice or regions are left and the source goes to AAC. The running converter sits in a slot of
 * chainState(), and a completion counts only while its own converter is still in that slot. So a
 * converter must be put in its slot before start(), and emptying the slot is enough to silence it.
 * The stand-alone conversion at the end shares the AAC slot and the converting flag with the
 * chain.
 */
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"

#include <atomic>
#include <unistd.h>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterJob.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAutoBoostConverter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioFilterConverter.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioSession.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace QVAudioConverterCenter {

namespace {

// The running converters: main thread only.
struct ChainState {
  // runStage empties all three slots before it fills one, so a chain holds at most one converter
  // at a time.
  std::shared_ptr<media::AACFileConverter> aacConverter;
  std::shared_ptr<QVMAudioFilterConverter> filterConverter;
  std::shared_ptr<QVMAudioAutoBoostConverter> autoBoostConverter;
};

ChainState& chainState() {
  static ChainState state;
  return state;
}

// Kept apart from the slots because it stays true between two stages, when one slot is already
// empty and the next is not yet filled.
std::atomic<bool> gConverting{false};

// Drops the last four characters without looking at them. "rec.caf" gives "rec"; its boosted file
// "rec_boosted.caf" gives "rec_boosted", so the later stages write "rec_boosted_filtered.caf" and
// then "rec_boosted_filtered.aac". A path under four characters gives an empty base.
std::string chainBase(const std::string& path) { return path.size() >= 4 ? path.substr(0, path.size() - 4) : ""; }

void stopRunningConverters() {
  ChainState& s = chainState();
  if (s.aacConverter) {
    LOG::debug("Audio", "aac convert cancel");
    // The slot is emptied before cancel(), so a completion that arrives during the call finds
    // nothing running and does nothing.
    auto aac = std::move(s.aacConverter);
    aac->cancel();
  }
  if (s.filterConverter) {
    LOG::debug("Audio", "filter convert %@ cancel", s.filterConverter->description());
    s.filterConverter->cancel();
    s.filterConverter.reset();
  }
  if (s.autoBoostConverter) {
    LOG::debug("Audio", "auto boost convert cancel");
    s.autoBoostConverter->cancel();
    s.autoBoostConverter.reset();
  }
}

void runStage(std::shared_ptr<QVAudioFilterItem> item, std::optional<std::string> srcFilePath, bool autoBoost,
              std::shared_ptr<QVAudioConverterJob> job, fnd::Value regionsToCut);

// A converter's completion, brought to the main queue; dropped when that
// converter is no longer the running one.
template <class Converter>
std::function<void()> onMain(std::shared_ptr<Converter> ChainState::*slot,
                             std::shared_ptr<std::weak_ptr<Converter>> self, std::function<void()> next) {
  // self is a shared box, filled only after the converter exists, because the callbacks have to be
  // handed to its constructor. It holds a weak pointer so that a converter does not keep itself
  // alive through its own callbacks.
  return [slot, self, next = std::move(next)] {
    fnd::dispatchMain([slot, self, next] {
      std::shared_ptr<Converter> me = self->lock();
      std::shared_ptr<Converter>& running = chainState().*slot;
      if (!me || running != me) return;
      // Emptied before next(), which usually starts another stage and would otherwise cancel the
      // converter that has just finished. The local me keeps that converter alive until next()
      // returns.
      running.reset();
      next();
    });
  };
}

// Ends the chain without a file: the job's audio path is emptied, so its
// upload finds no file and the job is not committed.
void failChain(const std::shared_ptr<QVAudioConverterJob>& job) {
  // Without a job there is nothing to upload, but the flag and the session are still released
  // below.
  if (job) {
    job->setAudioFilePath("");
    job->uploadAudio();
  }
  gConverting.store(false);
  media::AudioSession::shared().setActive(false);
}

void runAACStage(const std::string& src, std::shared_ptr<QVAudioConverterJob> job) {
  media::AudioSession::shared().setCategory(media::kSessionCategoryPlayAndRecord);
  const std::string dst = chainBase(src) + ".aac";
  auto holder = std::make_shared<std::weak_ptr<media::AACFileConverter>>();
  // Serves both outcomes: success uploads the AAC file, failure uploads this stage's own input. It
  // is not wrapped in onMain and touches the slot directly, so it has to run on the main thread.
  auto finish = [holder, job](const std::string& uploadPath, bool succeeded, const std::string& src) {
    std::shared_ptr<media::AACFileConverter>& running = chainState().aacConverter;
    // An expired holder locks to null, which never equals a filled slot, so a replaced converter
    // stops here and its job is not called.
    if (!running || running != holder->lock()) return;
    if (succeeded) {
      LOG::debug("Audio", "aac converter done, dst: %@", uploadPath);
    } else {
      LOG::warn("Audio", "aac converter failed, src: %@", src);
    }
    if (job) {
      job->setAudioFilePath(uploadPath);
      job->uploadAudio();
    }
    running.reset();
    gConverting.store(false);
    media::AudioSession::shared().setActive(false);
  };
  auto aac = std::make_shared<media::AACFileConverter>(
      src, dst, [finish, dst, src] { finish(dst, true, src); },
      [finish, src](media::OSStatus) { finish(src, false, src); });
  *holder = aac;
  // Stored before start(), or a quick completion would fail the check in finish and the chain
  // would never end.
  chainState().aacConverter = aac;
  LOG::debug("Audio", "aac converter start, src: %@", src);
  aac->start();
}

// Picks one step by priority: boost, then filter or plain cut, then AAC. regionsToCut is an array
// only after a failed boost; in the other calls it is nil.
void runStage(std::shared_ptr<QVAudioFilterItem> item, std::optional<std::string> srcFilePath, bool autoBoost,
              std::shared_ptr<QVAudioConverterJob> job, fnd::Value regionsToCut) {
  fnd::assertMainThread();
  media::AudioSession::shared().setActive(true);
  // From here on "Original" is the same as no choice, so it never creates a filter converter.
  if (item && item->btnText() == "Original") item.reset();
  if (job) job->giveupLastAudioTask();
  stopRunningConverters();
  // A nil source works as a plain stop: the old converters are already cancelled, and nothing is
  // uploaded.
  if (!srcFilePath) {
    gConverting.store(false);
    return;
  }
  const std::string src = *srcFilePath;
  const std::string base = chainBase(src);
  const std::string boosted = base + "_boosted.caf";
  const std::string filtered = base + "_filtered.caf";
  gConverting.store(true);

  if (autoBoost) {
    auto self = std::make_shared<std::weak_ptr<QVMAudioAutoBoostConverter>>();
    const fnd::Value regions = job ? job->audioRegionListAsArray() : fnd::Value();
    // The boost has already cut the regions, so none are passed on; autoBoost is false so that the
    // step does not repeat.
    auto success = onMain<QVMAudioAutoBoostConverter>(&ChainState::autoBoostConverter, self, [item, boosted, job] {
      LOG::debug("Audio", "auto boost converter done, dst: %@", boosted);
      runStage(item, boosted, false, job, fnd::Value());
    });
    auto failure = onMain<QVMAudioAutoBoostConverter>(&ChainState::autoBoostConverter, self, [item, src, job, regions] {
      LOG::warn("Audio", "auto boost converter failed, src: %@", src);
      // The next stage still cuts the regions.
      runStage(item, src, false, job, regions);
    });
    auto boost = std::make_shared<QVMAudioAutoBoostConverter>(src, boosted, success, failure);
    *self = boost;
    boost->setRegions(regions);
    chainState().autoBoostConverter = boost;
    boost->start();
    return;
  }

  // Without a choice, regions still to cut go through a plain copy.
  std::shared_ptr<QVMAudioFilterConverter> converter;
  auto self = std::make_shared<std::weak_ptr<QVMAudioFilterConverter>>();
  const std::string name = item ? item->btnText().value_or("(null)") : std::string("regions");
  // The next call has no choice, no boost and no regions, so it falls through to the AAC stage.
  auto success = onMain<QVMAudioFilterConverter>(&ChainState::filterConverter, self, [name, filtered, job] {
    LOG::debug("Audio", "filter converter %@ done, dst: %@", name, filtered);
    runStage(nullptr, filtered, false, job, fnd::Value());
  });
  const bool cutting = regionsToCut.isArray();
  auto failure = onMain<QVMAudioFilterConverter>(&ChainState::filterConverter, self, [name, src, job, cutting] {
    LOG::warn("Audio", "filter converter %@ failed, src: %@", name, src);
    if (cutting) {
      // The boost failed and the regions could not be cut either: the source
      // still holds what the user discarded, and it is never uploaded.
      LOG::error("Audio", "regions not cut, nothing uploaded, src: %@", src);
      failChain(job);
      return;
    }
    // Only the effect is lost here: the unfiltered source goes on to AAC.
    runStage(nullptr, src, false, job, fnd::Value());
  });
  if (item) {
    const float volume = job ? job->bgMusicVolume() : 0.0f;
    converter = QVMAudioFilterConverter::initWithFilterItem(*item, volume, src, filtered, success, failure);
    LOG::debug("Audio", "filter converter %@ start, src: %@", name, src);
    if (!converter) {
      LOG::warn("Audio", "filter convert init failed, ignore filter to continue");
      // The choice is dropped but the cut is still owed, so a plain QVMAudioFilter takes its place
      // and carries the regions.
      if (regionsToCut.isArray()) {
        converter = std::make_shared<QVMAudioFilterConverter>(std::make_shared<QVMAudioFilter>(), src, filtered,
                                                              success, failure);
      } else {
        // This stage's own source goes on: never a file of an earlier attempt.
        runStage(nullptr, src, false, job, fnd::Value());
        return;
      }
    }
  } else if (regionsToCut.isArray()) {
    converter =
        std::make_shared<QVMAudioFilterConverter>(std::make_shared<QVMAudioFilter>(), src, filtered, success, failure);
  }
  if (converter) {
    // Regions and slot are both set before start(), since the completions may come at any time
    // after it.
    if (regionsToCut.isArray()) converter->setRegions(regionsToCut);
    *self = converter;
    chainState().filterConverter = converter;
    converter->start();
    return;
  }
  runAACStage(src, job);
}

}  // namespace

// Regions start as nil here, because only a failed boost hands them to a later stage.
void convertWithFilterItemSrcFilePathAutoBoostPublishSession(std::shared_ptr<QVAudioFilterItem> item,
                                                             std::optional<std::string> srcFilePath, bool autoBoost,
                                                             std::shared_ptr<QVAudioConverterJob> publishSession) {
  runStage(std::move(item), std::move(srcFilePath), autoBoost, std::move(publishSession), fnd::Value());
}

bool converting() { return gConverting.load(); }

bool hasRunningConverter() {
  const ChainState& s = chainState();
  return s.aacConverter || s.filterConverter || s.autoBoostConverter;
}

void cancelAACConverter() {
  fnd::assertMainThread();
  if (!chainState().aacConverter) return;
  LOG::debug("Audio", "aac convert cancel");
  auto aac = std::move(chainState().aacConverter);
  aac->cancel();
}

// Replaces a running AAC conversion, the chain's included, but leaves the boost and filter slots
// alone.
void convertWithSrcFilePathDstFilePathSuccessBlockFailureBlock(std::optional<std::string> srcFilePath,
                                                               std::optional<std::string> dstFilePath,
                                                               std::function<void()> successBlock,
                                                               std::function<void()> failureBlock) {
  fnd::assertMainThread();
  // With either path missing, neither block is called.
  if (!srcFilePath || !dstFilePath) {
    gConverting.store(false);
    return;
  }
  media::AudioSession::shared().setActive(true);
  // The old converter is cancelled before its possible output is unlinked, and the new one starts
  // with no file at the destination.
  cancelAACConverter();
  ::unlink(dstFilePath->c_str());
  gConverting.store(true);
  media::AudioSession::shared().setCategory(media::kSessionCategoryPlayAndRecord);
  auto holder = std::make_shared<std::weak_ptr<media::AACFileConverter>>();
  auto finish = [holder](bool succeeded, const std::string& text, const std::function<void()>& block) {
    std::shared_ptr<media::AACFileConverter>& running = chainState().aacConverter;
    if (!running || running != holder->lock()) return;
    LOG::debug("Audio", succeeded ? "aac converter done, dst: %@" : "aac converter failed, src: %@", text);
    // Slot and flag are cleared before the block runs, so the block may start another conversion
    // without it being undone here. An empty block is allowed.
    running.reset();
    gConverting.store(false);
    media::AudioSession::shared().setActive(false);
    if (block) block();
  };
  const std::string src = *srcFilePath;
  const std::string dst = *dstFilePath;
  auto aac = std::make_shared<media::AACFileConverter>(
      src, dst, [finish, dst, successBlock] { finish(true, dst, successBlock); },
      [finish, src, failureBlock](media::OSStatus) { finish(false, src, failureBlock); });
  *holder = aac;
  chainState().aacConverter = aac;
  LOG::debug("Audio", "aac converter start, src: %@, dst: %@", src, dst);
  aac->start();
}

}  // namespace QVAudioConverterCenter

// A test may end with a conversion running: the next starts with none.
RUXI_RESET_HOOK(QVAudioConverterCenter, 0) { QVAudioConverterCenter::stopRunningConverters(); }
