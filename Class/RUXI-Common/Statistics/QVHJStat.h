// QVHJStat: the second screen family's usage log, kept apart from the
// statistics centre: sessions with the pages a user went through, named events,
// event counters and failed server requests, persisted in a scrambled Documents
// file of its own.
//
//   1, 2  page will appear / disappear: accepted, nothing kept
//   3     page record: appended to userPathes
//   4     crashed page name: lastCrashedVCNameFromCA
//   5     failed request: one more occurrence, while at most 10 distinct are kept
//   6     event name: appended to events
//   7     counter name: one more occurrence in eventCounter
//
// Other types are ignored, and so is every record while there is no current
// session. Beginning opens no session; sessions come from the file and from
// addNewSessionWithLastCrashed.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Statistics/QVHJSessionItem.h"
#include "Class/RUXI-Common/Statistics/StatGatherLog.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

// On the usage logs' shared body (StatGatherLog.h: sessions, file, moments).
class QVHJStat : public GatherLogBody<QVHJSessionItem> {
 public:
  static constexpr size_t kMaxDistinctFailedRequests = 10;
  static constexpr const char* kLogFileName = "QVHJStatLog";

  static std::shared_ptr<QVHJStat> getInstance() { return sharedInstance<QVHJStat>(); }
  QVHJStat();
  ~QVHJStat() override;
  RUXI_CLASS(QVHJStat, QVSingletonObject)

  // Forgets the sessions (reset hooks: the next test starts with none).
  void resetForTesting() { sessions_.clear(); }
  // The last session, nil when there is none.
  std::shared_ptr<QVHJSessionItem> currentSession() const;

  // Beginning reads the file back and opens no session.
  void gatherLogWillBegin() override;
  void gatherLogWillEnd() override;
  void uploadGatherLog() {}

  void addStatObjectForType(const fnd::Value& object, int64_t type);
  // Appends a new current session started now, with the given name.
  void addNewSessionWithLastCrashed(const std::optional<std::string>& name);

  void gatherLogViewControllerWillAppearWithObject(const fnd::Value&) {}
  void gatherLogViewControllerWillDisappearWithObject(const fnd::Value&) {}
  void gatherLogViewControllerLengthWithObject(const fnd::Value& object);
  void gatherLogViewControllerServerFailWithObject(const fnd::Value& object);
  void gatherLogEventWithName(const fnd::Value& name);
  void gatherLogCounterWithName(const fnd::Value& name);
};
