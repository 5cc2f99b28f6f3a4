#include "Class/RUXI-network/WebServicesCore/WSConstantCenter.h"

#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {
constexpr const char* kTimeStampInfoKey = "WSTimeStampInfo";

// A number, or a text (or other value) whose text is short: what a time stamp can be.
bool isStamp(const fnd::Value& stamp) {
  if (stamp.isNumber()) return true;
  if (stamp.isString()) return stamp.string().size() <= WSConstantCenter::kMaxStampLength;
  if (stamp.isArray() || stamp.isDict() || stamp.isData()) return false;
  return stamp.description().size() <= WSConstantCenter::kMaxStampLength;
}
}  // namespace

std::shared_ptr<WSConstantCenter> WSConstantCenter::getInstance() {
  static const auto instance = std::make_shared<WSConstantCenter>();
  return instance;
}

WSConstantCenter::WSConstantCenter() { reloadForTesting(); }

void WSConstantCenter::reloadForTesting() {
  fnd::Value stored = fnd::UserDefaults::standard().objectForKey(kTimeStampInfoKey);
  requestModelTimeStamps_.clear();
  if (!stored.isDict()) return;
  // A record written before stamps were bounded keeps only what fits now.
  bool dropped = false;
  for (const auto& key : stored.dictPtr()->keys()) {
    const fnd::Value& stamp = stored.dictPtr()->get(key);
    if (isStamp(stamp)) {
      requestModelTimeStamps_.set(key, stamp);
    } else {
      dropped = true;
    }
  }
  while (requestModelTimeStamps_.size() > kMaxEntries) {
    requestModelTimeStamps_.remove(requestModelTimeStamps_.begin()->first);
    dropped = true;
  }
  if (dropped) fnd::UserDefaults::standard().setObject(fnd::Value(requestModelTimeStamps_), kTimeStampInfoKey);
}

void WSConstantCenter::saveTimeStampForRequestModel(const fnd::Value& timeStamp, const WSBaseRequestModel& model) {
  // Only values the defaults file can hold are kept (a JSON null cannot be).
  if (!isStamp(timeStamp) || !fnd::isPropertyListValue(timeStamp)) return;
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

// Back to the first state between tests.
RUXI_RESET_HOOK(WSConstantCenter, 20) { WSConstantCenter::getInstance()->reloadForTesting(); }
