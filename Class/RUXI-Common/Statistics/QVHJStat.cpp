/*
 * Keeps a list of sessions and files incoming records into the last one. Beginning a gathering
 * replaces the list with the file's content; ending one sets the last session's length and writes
 * the whole list back. Records come in through addStatObjectForType, which picks the handling by
 * number, and input of an unusable kind is dropped without an error.
 */
#include "Class/RUXI-Common/Statistics/QVHJStat.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Statistics/QVHJSessionItem.h"
#include "Class/RUXI-Common/Statistics/StatGatherLog.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/QVMultiSet.h"

QVHJStat::QVHJStat() : GatherLogBody(kLogFileName) {}
QVHJStat::~QVHJStat() = default;

std::shared_ptr<QVHJSessionItem> QVHJStat::currentSession() const {
  return sessions_.empty() ? nullptr : sessions_.back();
}

void QVHJStat::gatherLogWillBegin() {
  if (auto vc = StatGatherLog::visibleViewController()) UIViewControllerTools::setViewAppearDate(*vc, fnd::now());
  // Replaces the sessions in memory, so whatever was recorded since the last save is gone after
  // this; gatherLogWillEnd has to have saved it before.
  loadGatherLogFromFile();
  uploadGatherLog();
}

void QVHJStat::gatherLogWillEnd() {
  if (auto vc = StatGatherLog::visibleViewController()) UIViewControllerTools::uploadViewControllerGatherLog(*vc);
  // The length must be set before the save, or the file would carry the old one. A later ending of
  // the same session measures again from the same start.
  if (auto session = currentSession()) session->sessionWillEnd();
  saveGatherLogToFile();
}

void QVHJStat::addNewSessionWithLastCrashed(const std::optional<std::string>& name) {
  auto session = QVHJBaseItem::create<QVHJSessionItem>();
  // Seconds become the milliseconds the item stores: 1700000000.5 is kept as 1700000000500.
  session->setStartTimeStamp(fnd::now() * 1000.0);
  session->setLastCrashedVCName(name);
  sessions_.push_back(std::move(session));
}

void QVHJStat::addStatObjectForType(const fnd::Value& object, int64_t type) {
  auto session = currentSession();
  // Needed by case 4, which uses the session directly; the record methods are public and check
  // again for direct callers.
  if (!session) return;
  switch (type) {
    case 1: gatherLogViewControllerWillAppearWithObject(object); break;
    case 2: gatherLogViewControllerWillDisappearWithObject(object); break;
    case 3: gatherLogViewControllerLengthWithObject(object); break;
    case 4:
      if (object.isString()) session->setLastCrashedVCNameFromCA(object.string());
      break;
    case 5: gatherLogViewControllerServerFailWithObject(object); break;
    case 6: gatherLogEventWithName(object); break;
    case 7: gatherLogCounterWithName(object); break;
    default: break;
  }
}

void QVHJStat::gatherLogViewControllerLengthWithObject(const fnd::Value& object) {
  auto session = currentSession();
  if (!session || object.isNilOrNull()) return;
  // The getter returns its Value by value, so this append relies on that copy sharing the
  // session's array.
  session->userPathes().mutableArray()->push_back(object);
}

void QVHJStat::gatherLogViewControllerServerFailWithObject(const fnd::Value& object) {
  auto session = currentSession();
  // Failures are counted per key; an object that gives no text or number becomes the empty key and
  // is dropped below.
  std::string key = items::textOrNumberOf(object).value_or("");
  if (!session || key.empty()) return;
  fnd::Value failures = session->serverFailRequestInfo();
  if (failures.count() > kMaxDistinctFailedRequests) return;
  QVMultiSet::addObjectWithDict(*failures.mutableDict(), key);
}

void QVHJStat::gatherLogEventWithName(const fnd::Value& name) {
  auto session = currentSession();
  if (!session || !name.isString()) return;
  session->events().mutableArray()->push_back(name);
}

void QVHJStat::gatherLogCounterWithName(const fnd::Value& name) {
  auto session = currentSession();
  std::string key = items::textOrNumberOf(name).value_or("");
  if (!session || key.empty()) return;
  QVMultiSet::addObjectWithDict(*session->eventCounter().mutableDict(), key);
}

RUXI_RESET_HOOK(QVHJStat, 0) {
  if (auto stat = QVSingletonObject::madeInstance<QVHJStat>()) stat->resetForTesting();
}
