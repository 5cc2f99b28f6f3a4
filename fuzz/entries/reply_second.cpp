// A second-family reply, through the engine's envelope checks into items: the
// body as the JSON response serializer reads it, then the "meta" envelope and the
// endpoint's "response" handling, which makes one item per list entry. A reply
// reported as a success had a dictionary "meta" of status 200 and a dictionary
// "response"; its items are one per dictionary entry of the list.
#include <memory>

#include "Class/RUXI-network/WebServicesCore/JXBaseAPIItem.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSManager.h"
#include "Class/RUXI-network/WebServicesCore/WSMetaItem.h"
#include "Platform/Foundation/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  (void)fuzzsupport::home();
  uint8_t pick = data[0];
  fnd::Value object = fnd::parseJson(fuzzsupport::text(data + 1, size - 1));
  if (object.isNil()) return 0;

  // The server's 801 asks the model to load page one again from the network:
  // not something a replay may do.
  if (auto meta = WSMetaItem::itemWithInfoDict(object["meta"]); meta && meta->status() == 801) return 0;

  auto model = std::make_shared<JXBaseRequestModel>();
  model->setModelName("fuzz/list");
  model->setDiaplayErrorInfo(false);
  model->setResultItemsClassName(std::string("JXBaseAPIItem"));
  model->setResultItemSingle(pick & 1);
  std::string keyword = "list";
  if (const fnd::Dictionary* response = object["response"].dictPtr()) {
    for (const auto& [key, value] : *response) {
      keyword = key;
      break;
    }
  }
  model->setResultItemsKeyword(keyword);
  bool succeeded = false, failed = false;
  model->setSuccessBlock(
      [&](const fnd::Value&, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) { succeeded = true; });
  model->setFailBlock([&](const fnd::ErrorRef& error, const fnd::Value&, const WSHXBaseRequestModel::ModelRef&) {
    FUZZ_CHECK(error != nullptr, "a failure has an error");
    failed = true;
  });
  WSManager::getInstance()->hxDidSuccessWithOperation(nullptr, object, fnd::Value(fnd::Dictionary()), model, true);
  FUZZ_CHECK(!(succeeded && failed), "one report");
  if (succeeded) {
    FUZZ_CHECK(object["meta"].isDict() && object["response"].isDict(), "a success had both envelope parts");
    if (!(pick & 1) && model->resultItems()) {
      const fnd::Value& list = object["response"][keyword]["list"];
      FUZZ_CHECK(list.isArray() && model->resultItems()->size() <= list.count(), "at most one item per entry");
    }
  }
  return 0;
}
