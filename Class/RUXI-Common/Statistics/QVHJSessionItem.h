// QVHJSessionItem: one session of QVHJStat, the second screen family's usage
// log: the pages the user went through, failed server requests, named events and
// event counters. Written and read back as its infoDict.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVHJSessionItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(QVHJSessionItem, QVHJBaseItem)
  // The preset, then empty containers.
  void customSettingsBeforeAutoParse() override;
  const items::PropertyTable& propertyTable() const override;

  const std::optional<std::string>& lastCrashedVCName() const { return lastCrashedVCName_; }
  void setLastCrashedVCName(std::optional<std::string> v) { lastCrashedVCName_ = std::move(v); }
  const std::optional<std::string>& lastCrashedVCNameFromCA() const { return lastCrashedVCNameFromCA_; }
  void setLastCrashedVCNameFromCA(std::optional<std::string> v) { lastCrashedVCNameFromCA_ = std::move(v); }
  // Milliseconds since 1970.
  double startTimeStamp() const { return startTimeStamp_; }
  void setStartTimeStamp(double ms) { startTimeStamp_ = ms; }
  // Seconds.
  double length() const { return length_; }
  void setLength(double seconds) { length_ = seconds; }
  fnd::Value userPathes() const { return userPathes_; }
  fnd::Value serverFailRequestInfo() const { return serverFailRequestInfo_; }
  fnd::Value events() const { return events_; }
  fnd::Value eventCounter() const { return eventCounter_; }

  // The length becomes the seconds from the start to now (0 without a start).
  void sessionWillEnd();

 private:
  std::optional<std::string> lastCrashedVCName_;
  std::optional<std::string> lastCrashedVCNameFromCA_;
  double startTimeStamp_ = 0;
  double length_ = 0;
  fnd::Value userPathes_;
  fnd::Value serverFailRequestInfo_;
  fnd::Value events_;
  fnd::Value eventCounter_;
};
