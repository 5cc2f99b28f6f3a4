/*
 * Packs several member calls into one POST and hands each member its part of the reply. Before
 * sending, each member is prepared but not started, and its method, headers and parameters are
 * copied into a JSON list. When the reply arrives, the list under "response" is matched to the
 * members by position, so the member list must not change in between.
 */
#include "Class/RUXI-network/WebServicesCore/WSBatchRequestModel.h"

#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Format.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

WSBatchRequestModel::WSBatchRequestModel() {
  setModelName("v1/batch");
  setMethodName("POST");
}

fnd::Dictionary WSBatchRequestModel::dictionaryForBatchParametersWithRequestModel(
    const WSQVBaseRequestModel& model) const {
  fnd::Dictionary headers;
  fnd::Dictionary params;
  const auto& request = model.httpRequest();
  if (request) {
    // Each value is wrapped in a list of one: "a" becomes ["a"].
    for (const auto& [name, value] : request->requestHeaders()) headers.set(name, fnd::Value::array({value}));
  }
  for (const auto& [name, value] : model.urlParameters()) params.set(name, fnd::Value::array({value}));
  fnd::Dictionary entry;
  entry.set("method", fnd::Value(request ? request->requestMethod() : model.methodName()));
  entry.set("uri", fnd::Value(fnd::format("/%@/%@", "v1", model.modelName())));
  entry.set("headers", fnd::Value(std::move(headers)));
  entry.set("params", fnd::Value(std::move(params)));
  return entry;
}

void WSBatchRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  fnd::Array calls;
  for (const auto& member : requestModels_) {
    // The member's request object must exist first, since the entry is read from its headers and
    // method.
    member->prepareSettingsWithCachePolicy(NQCachePolicyUseDefault);
    calls.push_back(fnd::Value(dictionaryForBatchParametersWithRequestModel(*member)));
  }
  auto json = NSArrayQVJSONWareSerializing::QVJSONString(calls);
  // The form request exists because the constructor sets the method to POST.
  if (auto form = formDataRequest()) form->addPostValueForKey(json ? fnd::Value(*json) : fnd::Value(""), "batch");
}

fnd::ErrorRef WSBatchRequestModel::handleRawDataDictionary() {
  if (auto error = WSQVBaseRequestModel::handleRawDataDictionary()) return error;
  fnd::Value response = NSDictionaryWSTools::objectForWSKey(rawDataDictionary_, "response");
  const fnd::Array* replies = response.arrayPtr();
  if (!replies) return formatError();
  // Replies carry no member name here, so a different count leaves no reliable pairing.
  if (replies->size() != requestModels_.size())
    return WSRequestErrors::errorWithCode(WSRequestErrors::kBatchRequestError);
  for (size_t i = 0; i < replies->size(); ++i) {
    const auto& member = requestModels_[i];
    member->setIsLoadingMore(isLoadingMore());
    member->setRawDataDictionary((*replies)[i]);
    member->setRequestFinishedDate(requestFinishedDate());
    // The first failing member ends the loop: if the second of three fails, the first has already
    // taken its data and the third gets none.
    if (auto error = member->handleRawDataDictionary()) return error;
  }
  return nullptr;
}
