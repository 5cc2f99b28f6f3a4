// QVMAudioAutoBoostConverter: raises a recording's level so that its peak
// reaches half of full scale (16384), copying only the kept regions. A
// recording already that loud, or silent, is copied at its level.
//
// Contract: as QVMAudioFilterConverter (own thread, one block unless
// cancelled, output renamed into place); cancel() reaches the copy in progress
// at once and returns without waiting.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class QVMAudioFilterConverter;

class QVMAudioAutoBoostConverter : public fnd::Object {
 public:
  RUXI_CLASS(QVMAudioAutoBoostConverter, fnd::Object)
  using Block = std::function<void()>;

  QVMAudioAutoBoostConverter(std::string srcPath, std::string disPath, Block successBlock, Block failureBlock);

  const fnd::Value& regions() const { return regions_; }
  void setRegions(fnd::Value regions) { regions_ = std::move(regions); }

  void start();
  void cancel();
  bool canceled() const { return canceled_.load(); }
  bool converting() const { return converting_.load(); }

  // The gain for a peak: 16384 / peak, at least 1 (1 for silence).
  static float multipleForPeak(float peak);

  const std::string& srcPath() const { return srcPath_; }
  const std::string& disPath() const { return disPath_; }

 private:
  void runOnThread();

  std::string srcPath_, disPath_;
  Block successBlock_, failureBlock_;
  fnd::Value regions_;
  std::atomic<bool> canceled_{false};
  std::atomic<bool> converting_{false};
  // The copy in progress, reached by cancel() from another thread.
  std::shared_ptr<QVMAudioFilterConverter> inner_;
  bool started_ = false;
};
