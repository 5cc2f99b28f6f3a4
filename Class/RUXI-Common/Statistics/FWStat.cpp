#include "Class/RUXI-Common/Statistics/FWStat.h"

#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"

FWStat::FWStat() : strategyName_("normal") {}
FWStat::~FWStat() = default;

std::shared_ptr<FWStatStrategy> FWStat::strategy() {
  if (!strategy_) strategy_ = FWStatStrategy::strategyWithName(strategyName_);
  return strategy_;
}

void FWStat::setStrategy(std::shared_ptr<FWStatStrategy> strategy) { strategy_ = std::move(strategy); }

void FWStat::setStrategyName(const std::string& name) {
  strategyName_ = name;
  strategy_.reset();
}

void FWStat::addStatObjectForType(const fnd::Value& record, int64_t type) {
  if (auto s = strategy()) s->addStatObjectForType(record, type);
}
