// QVMAudioFilterConverter: runs a filter over a 16-bit mono PCM file into a new
// CAF file of the same format, block by block (10240 packets), keeping only the
// filtered samples inside the regions (all of them without regions) and then
// the filter's tail.
//
// Contract:
// - start() converts on a thread of its own; exactly one block runs there when
//   the conversion ends, unless it was cancelled: then neither.
// - Every failure is a failure: before the loop (open, properties, create) and
//   inside it (a read or write error); the part written is not passed on as a
//   success.
// - The output is built beside the destination and renamed into place on
//   success, so a cancelled or failed conversion never leaves a partial
//   destination, and a newer conversion to the same path is never disturbed.
// - cancel() only marks the converter: it returns at once and the thread stops
//   at the next block, closing its files. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class QVMAudioFilter;
class QVAudioFilterItem;

class QVMAudioFilterConverter : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioFilterConverter, fnd::Object)
  using Block = std::function<void()>;
  // [start, end) frame pairs of the source.
  using Regions = std::vector<std::pair<uint32_t, uint32_t>>;

  enum class Result { Success, Failure, Cancelled };

  // Nil when the factory makes no filter for the choice.
  static std::shared_ptr<QVMAudioFilterConverter> initWithFilterItem(const QVAudioFilterItem& item, float bgMusicVolume,
                                                                     std::string srcFilePath, std::string dstFilePath,
                                                                     Block successBlock, Block failureBlock);
  QVMAudioFilterConverter(std::shared_ptr<QVMAudioFilter> filter, std::string srcFilePath, std::string dstFilePath,
                          Block successBlock, Block failureBlock);
  ~QVMAudioFilterConverter() override;

  // The regions list as the recorder writes it: an array of [start, end]
  // number pairs (each truncated to unsigned 32-bit); anything else is no list.
  void setRegions(const fnd::Value& regions);
  static std::optional<Regions> regionsFromValue(const fnd::Value& regions);

  void start();
  void cancel();
  bool canceled() const { return canceled_->load(); }
  bool converting() const { return converting_->load(); }

  // The conversion on the calling thread; calls no block. Throws nothing: an
  // exception inside (memory, a filter's) is a failure.
  Result run();

  const std::shared_ptr<QVMAudioFilter>& filter() const { return filter_; }
  const std::string& srcFilePath() const { return srcFilePath_; }
  const std::string& dstFilePath() const { return dstFilePath_; }

 private:
  Result runUnguarded(const std::string& partPath);

  std::shared_ptr<QVMAudioFilter> filter_;
  std::string srcFilePath_, dstFilePath_;
  Block successBlock_, failureBlock_;
  std::optional<Regions> regions_;
  std::shared_ptr<std::atomic<bool>> canceled_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> converting_ = std::make_shared<std::atomic<bool>>(false);
  bool started_ = false;
};
