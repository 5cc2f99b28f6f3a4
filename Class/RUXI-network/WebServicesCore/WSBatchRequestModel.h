// WSBatchRequestModel: several first-family calls in one request ("v1/batch",
// POST). The body's form value "batch" is the JSON list of the members' calls
// (method, "/v1/<model name>" as uri, headers and parameters, each value in a
// one-element list); the reply's "response" is one reply object per member, in
// order, which each member reads as if it had arrived alone. The batch's
// delegate hears one success or one failure; members never report.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSBatchRequestModel : public WSQVBaseRequestModel {
 public:
  WSBatchRequestModel();
  RUXI_CLASS(WSBatchRequestModel, WSQVBaseRequestModel)

  const std::vector<std::shared_ptr<WSQVBaseRequestModel>>& requestModels() const { return requestModels_; }
  void setRequestModels(std::vector<std::shared_ptr<WSQVBaseRequestModel>> models) {
    requestModels_ = std::move(models);
  }

  void fullFillPostRequestSettings() override;
  fnd::Dictionary dictionaryForBatchParametersWithRequestModel(const WSQVBaseRequestModel& model) const;
  fnd::ErrorRef handleRawDataDictionary() override;

 private:
  std::vector<std::shared_ptr<WSQVBaseRequestModel>> requestModels_;
};
