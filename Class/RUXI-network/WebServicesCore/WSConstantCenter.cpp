#include "Class/RUXI-network/WebServicesCore/WSConstantCenter.h"

#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {
constexpr const char* kTimeStampInfoKey = "WSTimeStampInfo";
}

std::shared_ptr<WSConstantCenter> WSConstantCenter::getInstance() {
  static const auto instance = std::make_shared<WSConstantCenter>();
  return instance;
}

WSConstantCenter::WSConstantCenter() { reloadForTesting(); }

void WSConstantCenter::reloadForTesting() {
  fnd::Value stored = fnd::UserDefaults::standard().objectForKey(kTimeStampInfoKey);
  requestModelTimeStamps_ = stored.isDict() ? *stored.dictPtr() : fnd::Dictionary();
}

void WSConstantCenter::saveTimeStampForRequestModel(const fnd::Value& timeStamp, const WSBaseRequestModel& model) {
  // Only values the defaults file can hold are kept (a JSON null cannot be).
  if (!fnd::isPropertyListValue(timeStamp)) return;
  const std::string& key = model.absoluteUrlString();
  // The newest stamp goes to the end; the oldest leave first.
  requestModelTimeStamps_.remove(key);
  requestModelTimeStamps_.set(key, timeStamp);
  while (requestModelTimeStamps_.size() > kMaxEntries) {
    std::string oldest = requestModelTimeStamps_.begin()->first;
    requestModelTimeStamps_.remove(oldest);
  }
  fnd::UserDefaults::standard().setObject(fnd::Value(requestModelTimeStamps_), kTimeStampInfoKey);
  fnd::UserDefaults::standard().synchronize();
}

std::optional<std::string> WSConstantCenter::timeStampForRequestModel(const WSBaseRequestModel& model) const {
  const fnd::Value* stamp = requestModelTimeStamps_.find(model.absoluteUrlString());
  if (!stamp || stamp->isNil()) return std::nullopt;
  return stamp->description();
}

void WSConstantCenter::clearTimeStamp() {
  requestModelTimeStamps_.clear();
  fnd::UserDefaults::standard().removeObject(kTimeStampInfoKey);
  fnd::UserDefaults::standard().synchronize();
}
