// ZMSessionItem: one session of ZMStatManager, the older second-family usage
// log: when it started, how long it lasted and the pages in order. Written and
// read back as its infoDict.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class ZMSessionItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(ZMSessionItem, QVHJBaseItem)
  // The preset, then an empty page list.
  void customSettingsBeforeAutoParse() override;
  const items::PropertyTable& propertyTable() const override;

  const std::optional<std::string>& lastCrashedVCName() const { return lastCrashedVCName_; }
  void setLastCrashedVCName(std::optional<std::string> v) { lastCrashedVCName_ = std::move(v); }
  // Milliseconds since 1970.
  double startTimeStamp() const { return startTimeStamp_; }
  void setStartTimeStamp(double ms) { startTimeStamp_ = ms; }
  // Seconds.
  double length() const { return length_; }
  void setLength(double seconds) { length_ = seconds; }
  fnd::Value userPathes() const { return userPathes_; }

  // The length becomes the seconds from the start to now (0 without a start).
  void sessionWillEnd();

 private:
  std::optional<std::string> lastCrashedVCName_;
  double startTimeStamp_ = 0;
  double length_ = 0;
  fnd::Value userPathes_;
};
