// WSConstantCenter: the last time stamp the server sent per request URL, kept in
// the user defaults under "WSTimeStampInfo". Only the newest kMaxEntries URLs are
// kept, and only stamps whose text is at most kMaxStampLength bytes (a time stamp
// is a number or a short text; anything larger is no stamp and is not kept), so
// the record cannot grow without end.
//
// Main thread; the instance is made once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSBaseRequestModel;

class WSConstantCenter : public fnd::Object {
 public:
  static std::shared_ptr<WSConstantCenter> getInstance();
  WSConstantCenter();
  RUXI_CLASS(WSConstantCenter, fnd::Object)

  const fnd::Dictionary& requestModelTimeStamps() const { return requestModelTimeStamps_; }
  void saveTimeStampForRequestModel(const fnd::Value& timeStamp, const WSBaseRequestModel& model);
  // The description text of the stamp stored for the model's URL; nil when none.
  std::optional<std::string> timeStampForRequestModel(const WSBaseRequestModel& model) const;
  void clearTimeStamp();
  // Reads the stored record again (tests switch homes).
  void reloadForTesting();

  static constexpr size_t kMaxEntries = 300;
  static constexpr size_t kMaxStampLength = 64;

 private:
  fnd::Dictionary requestModelTimeStamps_;
};
