/*
 * Holds two callbacks behind one mutex and runs the matching one when a request reports success or
 * failure.
 */
#include "Class/RUXI-network/WebServicesCore/WSQVRequestModelHandler.h"

WSQVRequestModelHandler::Block WSQVRequestModelHandler::successBlock() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return successBlock_;
}

void WSQVRequestModelHandler::setSuccessBlock(Block block) {
  std::lock_guard<std::mutex> hold(mutex_);
  successBlock_ = std::move(block);
}

WSQVRequestModelHandler::Block WSQVRequestModelHandler::failureBlock() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return failureBlock_;
}

void WSQVRequestModelHandler::setFailureBlock(Block block) {
  std::lock_guard<std::mutex> hold(mutex_);
  failureBlock_ = std::move(block);
}

void WSQVRequestModelHandler::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>&,
                                                            const fnd::Value&) {
  // The getter returns a copy and lets go of the mutex before the call. A block may therefore
  // replace either block of this handler while it runs; under a held lock that would deadlock. An
  // empty block is skipped.
  if (auto block = successBlock()) block();
}

void WSQVRequestModelHandler::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>&,
                                                                         const fnd::ErrorRef&) {
  if (auto block = failureBlock()) block();
}
