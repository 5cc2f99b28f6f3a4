// What the two second-family usage logs (QVHJStat, ZMStatManager) share: their
// files, the screen they ask on beginning and ending, and one body
// (GatherLogBody).
//
// A log file is the keyed archive of an array of session dictionaries, every
// byte scrambled with the program's one-byte XOR, written atomically. Each log
// has a file of its own in the Documents folder; "missuk" belongs to the
// statistics centre.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

namespace ui {
class Application;
class ViewController;
}  // namespace ui

namespace StatGatherLog {

bool writeSessions(const std::string& path, const fnd::Array& sessionDicts);
// The session dictionaries of the file; empty when it is missing or unreadable.
fnd::Array readSessions(const std::string& path);

// The visible screen of the application's window: the visible screen of its
// navigation container, or the root screen and what it presents; nil when
// there is none.
std::shared_ptr<ui::ViewController> visibleViewController();

// The path of a file of that name in the Documents folder; removing a file.
std::string documentPath(const std::string& fileName);
void removeFile(const std::string& path);

}  // namespace StatGatherLog

// GatherLogBody<Session>: a usage log's sessions (of its own session item
// class) and its file in the Documents folder (the log's own name): saved,
// read back (replacing the sessions; none without a readable file) and removed;
// and the application's moments: launch and the return to the foreground begin
// a gathering, the background and termination end it. Each log keeps what
// differs: its records, when a session opens and what a beginning drops.
template <class Session>
class GatherLogBody : public QVSingletonObject {
 public:
  RUXI_CLASS(GatherLogBody, QVSingletonObject)

  const std::vector<std::shared_ptr<Session>>& sessions() const { return sessions_; }
  std::string logPath() const { return StatGatherLog::documentPath(fileName_); }

  void applicationDidFinishLaunchingWithApplication(ui::Application* application) { gatherLogWillBegin(); }
  void applicationWillEnterForegroundWithApplication(ui::Application* application) { gatherLogWillBegin(); }
  void applicationDidEnterBackgroundWithApplication(ui::Application* application) { gatherLogWillEnd(); }
  void applicationWillTerminateWithApplication(ui::Application* application) { gatherLogWillEnd(); }
  virtual void gatherLogWillBegin() = 0;
  virtual void gatherLogWillEnd() = 0;

  void saveGatherLogToFile() {
    fnd::Array dicts;
    for (const auto& session : sessions_) dicts.push_back(fnd::Value(session->infoDict()));
    StatGatherLog::writeSessions(logPath(), dicts);
  }
  void loadGatherLogFromFile() {
    sessions_.clear();
    for (const fnd::Value& dict : StatGatherLog::readSessions(logPath())) {
      if (auto session = QVHJBaseItem::itemWithDict<Session>(dict)) sessions_.push_back(std::move(session));
    }
  }
  void removeOldLogFile() { StatGatherLog::removeFile(logPath()); }
  std::string stringOfGatherLog() const { return "stringOfGatherLog"; }

 protected:
  explicit GatherLogBody(const char* fileName) : fileName_(fileName) {}

  std::vector<std::shared_ptr<Session>> sessions_;

 private:
  const char* fileName_;
};
