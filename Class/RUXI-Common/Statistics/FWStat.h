// FWStat: the statistics centre, the one object through which every subsystem
// records the client's own usage by type number:
//
//    0 screen view        {"name", "time", "title"}
//    1 photo-filter use   filter name
//    2 voice-effect use   button text
//    3 watermark template template id
//    4 failed request     dictionary
//    5 sign-in error      text
//    6 last crashed screen screen name
//    7 push payload       dictionary
//    8 statistics id      string (or an array, kept as one element)
//    9 error log line     text
//   10 media load         {"mediaType", "network", "failed", "timeSpent"|"failedUrl"}
//   11 media-host probe   dictionary
//   12 upload log         any value
//   13 data usage         {"type", "time", "size"}
//   14 named counter      counter name ("...Count")
//   15 gift viewed        gift name
//   16 gift presented     gift name
//
// Any other type is ignored. Records go into the current usage session of the
// recording strategy; with no open session they are dropped.
//
// Threading: main thread only (getInstance() itself is thread-safe). Callers on
// other threads post to the main queue first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatStrategy;

// Declares no operations; the centre never calls its delegate.
class FWStatDelegate {
 public:
  virtual ~FWStatDelegate() = default;
};

class FWStat : public QVSingletonObject {
 public:
  static std::shared_ptr<FWStat> getInstance() { return sharedInstance<FWStat>(); }

  FWStat();
  ~FWStat() override;
  RUXI_CLASS(FWStat, QVSingletonObject)

  // Files a record of the given type into the current session.
  void addStatObjectForType(const fnd::Value& record, int64_t type);

  // The recording strategy; made from strategyName() on first access (nil when no
  // strategy answers to that name).
  std::shared_ptr<FWStatStrategy> strategy();
  void setStrategy(std::shared_ptr<FWStatStrategy> strategy);
  const std::string& strategyName() const { return strategyName_; }
  // Drops the current strategy so the next access makes one of that name.
  void setStrategyName(const std::string& name);

  std::weak_ptr<FWStatDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<FWStatDelegate> delegate) { delegate_ = std::move(delegate); }

  bool sessionBeginsFromLaunch() const { return sessionBeginsFromLaunch_; }
  void setSessionBeginsFromLaunch(bool v) { sessionBeginsFromLaunch_ = v; }

  // Life-cycle hooks: launch and become-active open a session (the first
  // become-active after a launch only ends the launch's turn); resign-active and
  // terminate close it. The shared centre runs all four itself on the
  // application's did-finish-launching
  // ("UIApplicationDidFinishLaunchingNotification"), did-become-active,
  // will-resign-active and will-terminate notifications. Entering the
  // background does nothing. A launch whose running version differs from the
  // stored one (WSQVUserSettings::appVersion) deletes the file first and stores
  // the running version.
  void appDidLaunch();
  void appDidBecomeActive();
  void appWillResignActive();
  void appWillTerminate();
  void appDidEnterBackground() {}
  void sendStatRequest() {}
  void handleSessionWillBeFinished();

  // "missuk" in the Documents folder: the keyed archive of the strategy.
  std::string logPath() const;
  void writeStatDataToFile();
  void readStatDataFromFile();
  void removeOldLogFile();

  // The upload record as compact JSON text; nil when there is no strategy or
  // the record holds something JSON cannot carry.
  std::optional<std::string> stringOfFormatStatInfo();

  // "dd/MM/yyyy-HH:mm:ss,zzz" in the device's time zone.
  static std::string localDateStringWithDate(double secondsSince1970);

  // The camera or photo step in progress, kept in the user defaults.
  int64_t lastOperation() const;
  void setLastOperation(int64_t operation);

  // "Wifi", "Phone" or "NotReachable"; abbreviated "1", "2" or "0".
  std::string networkStatus() const;
  std::string networkStatusAbbr() const;

 private:
  std::string strategyName_;
  std::shared_ptr<FWStatStrategy> strategy_;
  std::weak_ptr<FWStatDelegate> delegate_;
  bool sessionBeginsFromLaunch_ = false;
};
