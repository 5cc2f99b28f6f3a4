/*
 * Turns a reply with one block per sign-in source into bind states and names. The whole reply goes
 * to readBindBlocks, which hands each source's block to readBindBlock along with the two fields to
 * fill, and the status text becomes a number there.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVBindReadRequestModel.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Strings.h"

WSQV_ENDPOINT(WSQVBindReadRequestModel, {.path = "v2/bind",
                                         .flags = wsqv::kSilent | wsqv::kForbidIfNotLogin,
                                         .response = wsqv::Shape::Dictionary})

uint64_t WSQVBindStates::bindStateWithText(const fnd::Value& text) {
  if (!text.isString()) return 0;
  if (fnd::caseInsensitiveEquals(text.string(), "binded")) return 2;
  if (fnd::caseInsensitiveEquals(text.string(), "unbind")) return 1;
  if (fnd::caseInsensitiveEquals(text.string(), "expired")) return 3;
  return 0;
}

void WSQVBindStates::readBindBlock(const fnd::Value& block, uint64_t& state, std::optional<std::string>& name) {
  using NSDictionaryWSTools::objectForWSKey;
  // Both outputs are assigned on every call, so a later reply that lacks a source resets its
  // earlier state and name.
  state = bindStateWithText(objectForWSKey(block, "status"));
  name = items::stringOf(objectForWSKey(block, "name"));
}

void WSQVBindStates::readBindBlocks(const fnd::Value& blocks) {
  using NSDictionaryWSTools::objectForWSKey;
  readBindBlock(objectForWSKey(blocks, "weibo"), sinaBindState_, sinaName_);
  readBindBlock(objectForWSKey(blocks, "weixin"), wechatBindState_, wechatName_);
  readBindBlock(objectForWSKey(blocks, "qqconnect"), tencentBindState_, tencentName_);
  readBindBlock(objectForWSKey(blocks, "mobile"), mobileBindState_, mobileName_);
}

fnd::ErrorRef WSQVBindReadRequestModel::readResponse(const fnd::Value& response) {
  // No content makes this fail: a reply with none of the four blocks still succeeds and leaves
  // every state at 0.
  readBindBlocks(response);
  return nullptr;
}
