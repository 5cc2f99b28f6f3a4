#include "Class/RUXI-network/RequestModels/Endpoints/WSQVBindReadRequestModel.h"

#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Strings.h"

namespace {

std::optional<std::string> textOf(const fnd::Value& v) {
  if (!v.isString()) return std::nullopt;
  return v.string();
}

}  // namespace

WSQVBindReadRequestModel::WSQVBindReadRequestModel() { applySettings(); }

void WSQVBindReadRequestModel::applySettings() {
  setModelName("v2/bind");
  setMethodName("GET");
  setDisplayErrorInfo(false);
  setForbidLoadIfNotLogin(true);
}

void WSQVBindReadRequestModel::initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success,
                                                                WSQVRequestModelHandler::Block failure) {
  WSQVBaseRequestModel::initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
  applySettings();
}

uint64_t WSQVBindReadRequestModel::bindStateWithText(const fnd::Value& text) {
  if (!text.isString()) return 0;
  if (fnd::caseInsensitiveEquals(text.string(), "binded")) return 2;
  if (fnd::caseInsensitiveEquals(text.string(), "unbind")) return 1;
  if (fnd::caseInsensitiveEquals(text.string(), "expired")) return 3;
  return 0;
}

fnd::ErrorRef WSQVBindReadRequestModel::handleRawDataDictionary() {
  if (auto error = WSQVBaseRequestModel::handleRawDataDictionary()) return error;
  using NSDictionaryWSTools::objectForWSKey;
  fnd::Value response = objectForWSKey(rawDataDictionary_, "response");
  if (!response.isDict()) return formatError();
  auto read = [&](const char* source, uint64_t& state, std::optional<std::string>& name) {
    fnd::Value entry = objectForWSKey(response, source);
    state = bindStateWithText(objectForWSKey(entry, "status"));
    name = textOf(objectForWSKey(entry, "name"));
  };
  read("weibo", sinaBindState_, sinaName_);
  read("weixin", wechatBindState_, wechatName_);
  read("qqconnect", tencentBindState_, tencentName_);
  read("mobile", mobileBindState_, mobileName_);
  return nullptr;
}
