/*
 * Stores and hands out one weakly held recorder under a mutex: the getter returns a strong
 * pointer, so a caller keeps the recorder alive while using it, or gets null once its owner has
 * let go.
 */
#include "Class/RUXI-Common/Media/Audio/QVRecorderHandler.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVRecorderHandler> QVRecorderHandler::shared() {
  static const std::shared_ptr<QVRecorderHandler> handler = std::make_shared<QVRecorderHandler>();
  return handler;
}

std::shared_ptr<QVMAudioRecorder> QVRecorderHandler::currentRecorder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currentRecorder_.lock();
}

void QVRecorderHandler::setCurrentRecorder(const std::shared_ptr<QVMAudioRecorder>& recorder) {
  std::lock_guard<std::mutex> lock(mutex_);
  currentRecorder_ = recorder;
}

RUXI_STATELESS(QVRecorderHandler, "holds the recording recorder weakly: it goes with its owner");
