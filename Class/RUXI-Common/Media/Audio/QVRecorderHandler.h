// QVRecorderHandler: remembers the recorder created last, so that the one
// process-wide interruption listener can reach it.
//
// Threading: any thread (guarded).
#pragma once

#include <memory>
#include <mutex>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVMAudioRecorder;

class QVRecorderHandler : public fnd::Object {
 public:
  RUXI_CLASS(QVRecorderHandler, fnd::Object)

  static std::shared_ptr<QVRecorderHandler> shared();

  std::shared_ptr<QVMAudioRecorder> currentRecorder() const;
  void setCurrentRecorder(const std::shared_ptr<QVMAudioRecorder>& recorder);

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<QVMAudioRecorder> currentRecorder_;
};
