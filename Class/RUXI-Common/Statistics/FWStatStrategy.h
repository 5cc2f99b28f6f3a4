// FWStatStrategy: the recording strategy the statistics centre holds and
// archives: a list of usage sessions (the last one is the current one) and the
// rules that file each typed record into it. Several strategies may be chosen by
// name; "normal" (FWStatNormalStrategy) is the one that exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Statistics/FWStatRecording.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class FWStatSession;

class FWStatStrategy : public fnd::Object, public FWStatRecording {
 public:
  explicit FWStatStrategy(std::string name = {});
  ~FWStatStrategy() override;
  std::string className() const override { return "FWStatStrategy"; }

  // A new strategy of that name, nil when no strategy answers to it.
  static std::shared_ptr<FWStatStrategy> strategyWithName(const std::string& name);
  static std::string preDefinedStrategyName() { return "UnKnown"; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Oldest first; the last one is the current session.
  std::vector<std::shared_ptr<FWStatSession>>& sessions() { return sessions_; }
  const std::vector<std::shared_ptr<FWStatSession>>& sessions() const { return sessions_; }
  std::shared_ptr<FWStatSession> lastSession() const;
  // The current session's sign-in error texts; nil without a normal session.
  fnd::Value loginErrorLogs() const;

  // Keeps at most 10 sessions; subclasses then append their own new session.
  virtual void addNewSessionWithLastCrashed(bool lastCrashed);
  virtual void addStatObjectForType(const fnd::Value& record, int64_t type) {}
  bool isNetworkFine(const fnd::Value&) const { return true; }

  // The upload record: device fields and the records of every closed session.
  fnd::Value formatRecord() const override;

 protected:
  std::string name_;
  std::vector<std::shared_ptr<FWStatSession>> sessions_;
};
