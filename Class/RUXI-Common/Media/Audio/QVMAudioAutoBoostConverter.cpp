/*
 * Makes a quiet recording louder in two passes on one worker thread: the analyzer measures the
 * peak, then an inner QVMAudioFilterConverter copies the file through a boost filter with the gain
 * worked out from it. The inner converter gets no blocks of its own; its result decides which
 * block runs here, on the worker thread. Regions have to be set before start(), as the thread
 * reads them without a lock.
 */
#include "Class/RUXI-Common/Media/Audio/QVMAudioAutoBoostConverter.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioBoostFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAnalyzer.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioFilterConverter.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// Guards the link between a boost converter and its inner copy.
std::mutex gAutoBoostInnerMutex;

double autoBoostSecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

QVMAudioAutoBoostConverter::QVMAudioAutoBoostConverter(std::string srcPath, std::string disPath, Block successBlock,
                                                       Block failureBlock)
    : srcPath_(std::move(srcPath)),
      disPath_(std::move(disPath)),
      successBlock_(std::move(successBlock)),
      failureBlock_(std::move(failureBlock)) {}

float QVMAudioAutoBoostConverter::multipleForPeak(float peak) {
  // Written so that NaN gets a gain of 1 too. A peak of 4096 gives 4, while 20000 would give
  // 0.8192 and is held at 1, so a recording is never made quieter.
  if (!(peak > 0)) return 1.0f;
  return std::max(16384.0f / peak, 1.0f);
}

void QVMAudioAutoBoostConverter::cancel() {
  // The flag is set before the lock is taken. Either the inner copy is already there and is
  // cancelled here, or runOnThread sees the flag when it stores the copy.
  canceled_.store(true);
  std::lock_guard<std::mutex> lock(gAutoBoostInnerMutex);
  if (inner_) inner_->cancel();
}

void QVMAudioAutoBoostConverter::start() {
  if (started_) return;
  started_ = true;
  converting_.store(true);
  fnd::Activity::begin();
  std::thread([self = std::static_pointer_cast<QVMAudioAutoBoostConverter>(shared_from_this())] {
    // Nothing leaves the thread as an exception: it is the stage's failure.
    try {
      self->runOnThread();
    } catch (const std::exception& e) {
      LOG::error("Audio", "auto boost converter failed: %@", std::string(e.what()));
      self->converting_.store(false);
      if (!self->canceled() && self->failureBlock_) self->failureBlock_();
    }
    fnd::Activity::end();
  }).detach();
}

void QVMAudioAutoBoostConverter::runOnThread() {
  converting_.store(true);
  const auto measureStart = std::chrono::steady_clock::now();
  const float peak = QVMAudioAnalyzer::getMaxValue(srcPath_);
  // The measuring pass cannot be interrupted, so a cancel during it takes effect here, before the
  // copy begins.
  if (canceled()) {
    converting_.store(false);
    return;
  }
  const double measured = autoBoostSecondsSince(measureStart);
  const auto convertStart = std::chrono::steady_clock::now();
  // A file the analyzer cannot open also measures 0 and gets a gain of 1; the copy then reports
  // the failure.
  auto filter = std::make_shared<QVMAudioBoostFilter>(fnd::Value::dict({{"multiple", multipleForPeak(peak)}}));
  auto inner = std::make_shared<QVMAudioFilterConverter>(filter, srcPath_, disPath_, nullptr, nullptr);
  inner->setRegions(regions_);
  {
    std::lock_guard<std::mutex> lock(gAutoBoostInnerMutex);
    inner_ = inner;
    if (canceled()) inner->cancel();
  }
  const QVMAudioFilterConverter::Result result = inner->run();
  {
    std::lock_guard<std::mutex> lock(gAutoBoostInnerMutex);
    inner_.reset();
  }
  converting_.store(false);
  if (canceled() || result == QVMAudioFilterConverter::Result::Cancelled) return;
  if (result == QVMAudioFilterConverter::Result::Success) {
    LOG::debug("Audio", "Auto Convert time: %g, %g", measured, autoBoostSecondsSince(convertStart));
    if (successBlock_) successBlock_();
  } else if (failureBlock_) {
    failureBlock_();
  }
}
