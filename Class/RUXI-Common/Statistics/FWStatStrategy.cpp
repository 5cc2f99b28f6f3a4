#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"

FWStatStrategy::FWStatStrategy(std::string name) : name_(std::move(name)) {}
FWStatStrategy::~FWStatStrategy() = default;

std::shared_ptr<FWStatStrategy> FWStatStrategy::strategyWithName(const std::string&) { return nullptr; }

std::shared_ptr<FWStatSession> FWStatStrategy::lastSession() const {
  return sessions_.empty() ? nullptr : sessions_.back();
}

fnd::Value FWStatStrategy::loginErrorLogs() const { return {}; }

void FWStatStrategy::addNewSessionWithLastCrashed(bool) {}

fnd::Value FWStatStrategy::formatRecord() const { return {}; }
