// WSQVRequestModelHandler: turns a model's reports into two blocks. Neither
// block gets an argument; "not modified" reaches neither.
#pragma once

#include <functional>
#include <mutex>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

// The blocks can be set on one thread while a report arrives on another. Each block is guarded by
// itself, not the pair: a report that falls between two setter calls can meet one new and one old
// block.
class WSQVRequestModelHandler : public fnd::Object, public WebServiceCallerDeletage {
 public:
  using Block = std::function<void()>;
  RUXI_CLASS(WSQVRequestModelHandler, fnd::Object)

  Block successBlock() const;
  // An empty function turns the success report off.
  void setSuccessBlock(Block block);
  Block failureBlock() const;
  void setFailureBlock(Block block);

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  // Mutable because the const getters lock it too.
  mutable std::mutex mutex_;
  Block successBlock_;
  Block failureBlock_;
};
