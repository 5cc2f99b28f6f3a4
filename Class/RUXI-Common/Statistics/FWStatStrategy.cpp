/*
 * Keeps the bounded session list and turns it into two forms. The upload record leaves out the
 * last session, which is still being filled, while the archive takes in the whole list so that a
 * restored strategy can carry on with it. Dropping an old session happens here, but appending the
 * new one is left to the subclass.
 */
#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"

#include "Class/RUXI-Common/Statistics/FWStatNormalSession.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalStrategy.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

FWStatStrategy::FWStatStrategy(std::string name) : name_(std::move(name)) {}
FWStatStrategy::~FWStatStrategy() = default;

// The match is exact, so even the base class's own "UnKnown" gives a null pointer that callers
// must check.
std::shared_ptr<FWStatStrategy> FWStatStrategy::strategyWithName(const std::string& name) {
  if (name == FWStatNormalStrategy::preDefinedStrategyName()) return std::make_shared<FWStatNormalStrategy>(name);
  return nullptr;
}

std::shared_ptr<FWStatSession> FWStatStrategy::lastSession() const {
  return sessions_.empty() ? nullptr : sessions_.back();
}

// The cast of a null pointer is null too, so an empty list and a session of another class both end
// in nil.
fnd::Value FWStatStrategy::loginErrorLogs() const {
  auto session = std::dynamic_pointer_cast<FWStatNormalSession>(lastSession());
  return session ? session->loginErroLogs() : fnd::Value();
}

void FWStatStrategy::addNewSessionWithLastCrashed(bool) {
  // At 10 sessions this leaves 9, so the subclass's append brings the list back to 10.
  if (sessions_.size() >= kMaxSessions) sessions_.erase(sessions_.begin());
}

fnd::Value FWStatStrategy::formatRecord() const {
  fnd::DeviceFacts device = fnd::Device::current();
  fnd::Dictionary record;
  record.set("apiVer", "v1");
  record.set("appVer", fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey));
  record.set("model", device.name);
  record.set("systemVer", device.systemVersion);
  record.set("platform", "iPhone");
  // No Wi-Fi interface: only this key is left out.
  if (auto mac = UIDeviceFWAdditions::macAddress(":")) record.set("macAddress", *mac);
  fnd::Array sessions;
  // Written as i + 1 < size because size() - 1 would wrap around on an empty list. With three
  // sessions, indexes 0 and 1 are taken; with one or none, the array stays empty but the key is
  // still set.
  for (size_t i = 0; i + 1 < sessions_.size(); ++i) {
    fnd::Value session = sessions_[i]->formatRecord();
    if (!session.isNil()) sessions.push_back(std::move(session));
  }
  record.set("sessions", fnd::Value(std::move(sessions)));
  return fnd::Value(std::move(record));
}

void FWStatStrategy::encodeWithCoder(fnd::Dictionary& coder) const {
  coder.set("name", name_);
  fnd::Array sessions;
  for (const auto& session : sessions_) {
    fnd::Value archived = FWStatArchiving::archivedObject(session);
    if (archived) sessions.push_back(std::move(archived));
  }
  coder.set("sessions", fnd::Value(std::move(sessions)));
}

void FWStatStrategy::decodeWithCoder(const fnd::Dictionary& coder) {
  if (const std::string* name = coder.get("name").stringPtr()) name_ = *name;
  // Sessions are replaced, not merged, and end up empty when the key is missing, whereas a missing
  // name keeps the present one. Entries that do not unarchive as a session are skipped.
  sessions_.clear();
  if (const fnd::Array* sessions = coder.get("sessions").arrayPtr()) {
    for (const fnd::Value& archived : *sessions) {
      if (auto session = FWStatArchiving::unarchivedObjectOfClass<FWStatSession>(archived)) {
        sessions_.push_back(std::move(session));
      }
    }
  }
}
