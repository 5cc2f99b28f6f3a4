/*
 * Allocates the request pool on first use, so a behaviour that is never asked for one holds just a
 * null pointer.
 */
#include "Class/RUXI-Common/Lists/FWTableViewBehavior.h"

FWTableViewBehavior::FWTableViewBehavior() = default;
FWTableViewBehavior::~FWTableViewBehavior() = default;

std::vector<std::shared_ptr<fnd::Object>>& FWTableViewBehavior::requestModelPool() {
  if (!requestModelPool_) requestModelPool_ = std::make_unique<std::vector<std::shared_ptr<fnd::Object>>>();
  return *requestModelPool_;
}
