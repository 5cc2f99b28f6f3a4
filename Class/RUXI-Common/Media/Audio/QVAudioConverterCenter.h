// QVAudioConverterCenter: turns a publish job's recording into the file it
// uploads, one stage after another: auto-boost over the kept regions
// ("<base>_boosted.caf"), the chosen effect or mix ("<base>_filtered.caf"),
// AAC ("<base>.aac"), where each stage's base is its own input without ".caf".
// Every stage passes its own input on when it fails, so a chain always ends in
// one upload, unless a newer chain replaced it. The one exception: when the
// regions could be cut neither by the boost nor by the next stage, the source
// (discarded audio included) is not uploaded; the chain fails, giving the job
// an empty audio path before its upload (no file: the job is not committed).
//
// Contract:
// - Main thread only. The file stages run on threads of their own; their
//   completions come back to the main queue, where a stage whose converter is
//   no longer the running one (a newer chain stopped it) is dropped, so a
//   replaced chain calls nothing.
// - Starting a stage stops whatever runs, without waiting for the file stages.
// - converting() is YES from the start of a chain until its AAC stage has
//   finished; it may be read from any thread.
// - When the boost fails the next stage still cuts the job's regions, so audio
//   the user discarded is never uploaded; when that cut fails too, the chain
//   fails.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QVAudioFilterItem;
class QVAudioConverterJob;

namespace QVAudioConverterCenter {

// Runs the next stage of the chain for the choice (nil or "Original": none).
void convertWithFilterItemSrcFilePathAutoBoostPublishSession(std::shared_ptr<QVAudioFilterItem> item,
                                                             std::optional<std::string> srcFilePath, bool autoBoost,
                                                             std::shared_ptr<QVAudioConverterJob> publishSession);
bool converting();
// A stand-alone AAC conversion.
void convertWithSrcFilePathDstFilePathSuccessBlockFailureBlock(std::optional<std::string> srcFilePath,
                                                               std::optional<std::string> dstFilePath,
                                                               std::function<void()> successBlock,
                                                               std::function<void()> failureBlock);
void cancelAACConverter();

// Whether any converter of the chain is still held as running (tests).
bool hasRunningConverter();

}  // namespace QVAudioConverterCenter
