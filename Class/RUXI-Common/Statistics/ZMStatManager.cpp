/*
 * Runs the life cycle of this log's sessions. A beginning loads the file, empties the list through
 * uploadGatherLog() and only then opens a session, which is at once the current one and the last
 * in the list, so pages added to it are saved with the list. An ending hands over the visible
 * screen's visit first, then closes the session and saves: in another order the last page would
 * miss the file.
 */
#include "Class/RUXI-Common/Statistics/ZMStatManager.h"

#include "Class/RUXI-Common/Statistics/StatGatherLog.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Class/RUXI-Common/Statistics/UIViewController+ZMTools.h"
#include "Class/RUXI-Common/Statistics/ZMSessionItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/AppCustomSetting.h"

ZMStatManager::ZMStatManager() : GatherLogBody(kLogFileName) {}
ZMStatManager::~ZMStatManager() = default;

void ZMStatManager::gatherLogWillBegin() {
  // Restarts the visible screen's visit, so that time before this beginning is not counted.
  if (auto vc = StatGatherLog::visibleViewController()) UIViewControllerTools::setViewAppearDate(*vc, fnd::now());
  loadGatherLogFromFile();
  uploadGatherLog();
  auto session = QVHJBaseItem::create<ZMSessionItem>();
  session->setStartTimeStamp(fnd::now() * 1000.0);
  currentSession_ = session;
  sessions_.push_back(std::move(session));
}

void ZMStatManager::gatherLogWillEnd() {
  if (auto vc = StatGatherLog::visibleViewController()) UIViewControllerZMTools::uploadLinkViewControllerGatherLog(*vc);
  if (currentSession_) currentSession_->sessionWillEnd();
  saveGatherLogToFile();
}

void ZMStatManager::uploadGatherLog() {
  sessions_.clear();
  AppCustomSetting::uploadGatherLog();
}

void ZMStatManager::addStatObjectForType(const fnd::Value& object, int64_t type) {
  if (!currentSession_) return;
  if (type == 3) gatherLogViewControllerLengthWithObject(object);
}

void ZMStatManager::gatherLogViewControllerLengthWithObject(const fnd::Value& object) {
  if (!currentSession_ || object.isNilOrNull()) return;
  currentSession_->userPathes().mutableArray()->push_back(object);
}

RUXI_RESET_HOOK(ZMStatManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<ZMStatManager>()) manager->resetForTesting();
}
