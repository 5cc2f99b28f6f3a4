// ZMStatManager: the older usage log of the second screen family: sessions with
// their page paths only (type 3 records), persisted in a scrambled Documents
// file of its own. Every other type is ignored, and so is every record while
// there is no current session. Each beginning drops the sessions kept so far
// (the upload hook) and opens a new one.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Statistics/StatGatherLog.h"
#include "Class/RUXI-Common/Statistics/ZMSessionItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

// On the usage logs' shared body (StatGatherLog.h: sessions, file, moments).
class ZMStatManager : public GatherLogBody<ZMSessionItem> {
 public:
  static constexpr const char* kLogFileName = "ZMStatLog";

  static std::shared_ptr<ZMStatManager> getInstance() { return sharedInstance<ZMStatManager>(); }
  ZMStatManager();
  ~ZMStatManager() override;
  RUXI_CLASS(ZMStatManager, QVSingletonObject)

  const std::shared_ptr<ZMSessionItem>& currentSession() const { return currentSession_; }
  void setCurrentSession(std::shared_ptr<ZMSessionItem> session) { currentSession_ = std::move(session); }
  // Forgets the sessions (reset hooks: the next test starts with none).
  void resetForTesting() {
    sessions_.clear();
    currentSession_.reset();
  }

  // Beginning reads the file back, drops it (the upload hook) and opens a session.
  void gatherLogWillBegin() override;
  void gatherLogWillEnd() override;
  // Removes all sessions, then calls the upload hook.
  void uploadGatherLog();

  void addStatObjectForType(const fnd::Value& object, int64_t type);
  void gatherLogViewControllerLengthWithObject(const fnd::Value& object);

 private:
  std::shared_ptr<ZMSessionItem> currentSession_;
};
