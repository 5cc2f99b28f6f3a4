// FWStatStrategy: the recording strategy the statistics centre holds and
// archives: a list of usage sessions, oldest first, whose last one is the
// current session, and the rules that file each typed record into it.
// Strategies are chosen by name; "normal" (FWStatNormalStrategy) is the one that
// exists.
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Statistics/FWStatCoding.h"
#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatSession;

class FWStatStrategy : public fnd::Object, public FWStatRecording, public FWStatCoding {
 public:
  static constexpr size_t kMaxSessions = 10;

  explicit FWStatStrategy(std::string name = {});
  ~FWStatStrategy() override;
  RUXI_CLASS(FWStatStrategy, fnd::Object)

  // A new strategy of that name, nil when no strategy answers to it.
  static std::shared_ptr<FWStatStrategy> strategyWithName(const std::string& name);
  static std::string preDefinedStrategyName() { return "UnKnown"; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Oldest first; the last one is the current session.
  std::vector<std::shared_ptr<FWStatSession>>& sessions() { return sessions_; }
  const std::vector<std::shared_ptr<FWStatSession>>& sessions() const { return sessions_; }
  void setSessions(std::vector<std::shared_ptr<FWStatSession>> sessions) { sessions_ = std::move(sessions); }
  std::shared_ptr<FWStatSession> lastSession() const;
  // The current session's sign-in error texts; nil unless it is a normal session.
  fnd::Value loginErrorLogs() const;

  // Removes the oldest session when 10 are kept; subclasses then append a new
  // current session. The flag is not used.
  virtual void addNewSessionWithLastCrashed(bool lastCrashed);
  // Files a record into the current session; the base files nothing.
  virtual void addStatObjectForType(const fnd::Value& record, int64_t type) {}
  bool isNetworkFine(const fnd::Value&) const { return true; }

  // The upload record: "apiVer", "appVer", "model", "systemVer", "platform",
  // "macAddress" (left out when unknown) and "sessions", the records of every
  // session but the current one, oldest first.
  fnd::Value formatRecord() const override;

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  void decodeWithCoder(const fnd::Dictionary& coder) override;

 protected:
  std::string name_;
  std::vector<std::shared_ptr<FWStatSession>> sessions_;
};
