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

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVHJSessionItem;
namespace ui {
class Application;
}

class QVHJStat : public QVSingletonObject {
 public:
  static constexpr size_t kMaxDistinctFailedRequests = 10;
  static constexpr const char* kLogFileName = "QVHJStatLog";

  static std::shared_ptr<QVHJStat> getInstance() { return sharedInstance<QVHJStat>(); }
  QVHJStat();
  ~QVHJStat() override;
  RUXI_CLASS(QVHJStat, QVSingletonObject)

  const std::vector<std::shared_ptr<QVHJSessionItem>>& sessions() const { return sessions_; }
  // Forgets the sessions (reset hooks: the next test starts with none).
  void resetForTesting() { sessions_.clear(); }
  // The last session, nil when there is none.
  std::shared_ptr<QVHJSessionItem> currentSession() const;
  std::string logPath() const;

  // Launch and return to the foreground begin; background and termination end.
  void applicationDidFinishLaunchingWithApplication(ui::Application* application) { gatherLogWillBegin(); }
  void applicationWillEnterForegroundWithApplication(ui::Application* application) { gatherLogWillBegin(); }
  void applicationDidEnterBackgroundWithApplication(ui::Application* application) { gatherLogWillEnd(); }
  void applicationWillTerminateWithApplication(ui::Application* application) { gatherLogWillEnd(); }
  void gatherLogWillBegin();
  void gatherLogWillEnd();

  void saveGatherLogToFile();
  // Replaces the sessions by the file's (none when there is no readable file).
  void loadGatherLogFromFile();
  void removeOldLogFile();
  std::string stringOfGatherLog() const { return "stringOfGatherLog"; }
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

 private:
  std::vector<std::shared_ptr<QVHJSessionItem>> sessions_;
};
