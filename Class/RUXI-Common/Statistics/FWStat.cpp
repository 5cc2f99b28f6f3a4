#include "Class/RUXI-Common/Statistics/FWStat.h"

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalStrategy.h"
#include "Class/RUXI-Common/Statistics/FWStatSession.h"
#include "Class/RUXI-Common/Statistics/StatGatherLog.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

constexpr const char* kLogFileName = "missuk";
constexpr const char* kLastResignActiveDateKey = "LastResignActiveDate";
constexpr const char* kLastOperationKey = "LastOperation";

// The counters of the camera and photo steps, by the step left running.
const char* failureCounterOfOperation(int64_t operation) {
  switch (operation) {
    case 1: return "openCameraFailureCount";
    case 2: return "takeCaptureFailureCount";
    case 3: return "processPictureFailureCount";
    case 4: return "selectPhotoFailureCount";
    case 5: return "usePhotoFailureCount";
    case 6: return "commitFailureCount";
    default: return nullptr;
  }
}

// True when the version that ran last differs from the running one; the
// running version is then stored as the one that ran last, so the next launch
// of the same version keeps its sessions.
bool appVersionChanged() {
  auto settings = WSQVUserSettings::getInstance();
  std::string running = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  if (settings->appVersion() == running) return false;
  settings->setAppVersion(running);
  return true;
}

// The base screen on top of the application's window, nil when the top screen
// is no base screen.
std::shared_ptr<QVRXBaseViewController> lastBaseViewController() {
  return std::dynamic_pointer_cast<QVRXBaseViewController>(StatGatherLog::visibleViewController());
}

// The top base screen's visit so far, as a type 0 record; nil when the top
// screen is no base screen or has not begun to appear.
fnd::Value topScreenView() {
  auto vc = lastBaseViewController();
  if (!vc || !vc->willAppearDate()) return {};
  return fnd::Value::dict(
      {{"name", vc->viewControllerName()}, {"time", fnd::now() - *vc->willAppearDate()}, {"title", vc->title()}});
}

// The top base screen's time counts again from now.
void restartTopScreenTime() {
  if (auto vc = lastBaseViewController()) vc->setWillAppearDate(fnd::now());
}

// Sessions open by themselves at launch and on every return to the
// foreground, and close (and reach the file) when the application resigns
// active or terminates, from the start of the process (whether or not anything
// has used the centre yet): without them every record would be dropped or
// never written.
struct SessionObservers {
  SessionObservers() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, fnd::kApplicationDidFinishLaunchingNotification,
                       [](const fnd::Notification&) { FWStat::getInstance()->appDidLaunch(); });
    center.addObserver(this, fnd::kApplicationDidBecomeActiveNotification,
                       [](const fnd::Notification&) { FWStat::getInstance()->appDidBecomeActive(); });
    center.addObserver(this, fnd::kApplicationWillResignActiveNotification,
                       [](const fnd::Notification&) { FWStat::getInstance()->appWillResignActive(); });
    center.addObserver(this, fnd::kApplicationWillTerminateNotification,
                       [](const fnd::Notification&) { FWStat::getInstance()->appWillTerminate(); });
  }
};
const SessionObservers sessionObservers;

// 0 not reachable, 1 cellular, 2 Wi-Fi: the API host's monitor.
int reachabilityStatus() { return Ru_Reachability_rx::sharedReachability()->currentReachabilityStatus(); }

}  // namespace

FWStat::FWStat() : strategyName_(FWStatNormalStrategy::preDefinedStrategyName()) {}

FWStat::~FWStat() = default;

std::shared_ptr<FWStatStrategy> FWStat::strategy() {
  fnd::assertMainThread();
  if (!strategy_) strategy_ = FWStatStrategy::strategyWithName(strategyName_);
  return strategy_;
}

void FWStat::setStrategy(std::shared_ptr<FWStatStrategy> strategy) {
  fnd::assertMainThread();
  strategy_ = std::move(strategy);
}

void FWStat::setStrategyName(const std::string& name) {
  fnd::assertMainThread();
  strategyName_ = name;
  strategy_.reset();
}

void FWStat::addStatObjectForType(const fnd::Value& record, int64_t type) {
  fnd::assertMainThread();
  if (auto s = strategy()) s->addStatObjectForType(record, type);
}

void FWStat::appDidLaunch() {
  fnd::assertMainThread();
  if (appVersionChanged()) removeOldLogFile();
  readStatDataFromFile();
  if (auto s = strategy()) s->addNewSessionWithLastCrashed(false);
  sessionBeginsFromLaunch_ = true;
  if (const char* counter = failureCounterOfOperation(lastOperation())) addStatObjectForType(counter, 14);
}

void FWStat::appDidBecomeActive() {
  fnd::assertMainThread();
  if (sessionBeginsFromLaunch_) {
    sessionBeginsFromLaunch_ = false;
    return;
  }
  readStatDataFromFile();
  if (auto s = strategy()) s->addNewSessionWithLastCrashed(false);
  restartTopScreenTime();
}

void FWStat::appWillResignActive() { handleSessionWillBeFinished(); }

void FWStat::appWillTerminate() { handleSessionWillBeFinished(); }

void FWStat::handleSessionWillBeFinished() {
  fnd::assertMainThread();
  fnd::Value screenView = topScreenView();
  if (screenView.isDict()) addStatObjectForType(screenView, 0);
  if (auto s = strategy()) {
    if (auto session = s->lastSession()) session->updateSessionLength();
  }
  fnd::UserDefaults::standard().setObject(fnd::Value::date(fnd::now()), kLastResignActiveDateKey);
  writeStatDataToFile();
}

std::string FWStat::logPath() const { return NSStringVyPath::filePathOfDocumentFolderWithName(kLogFileName); }

void FWStat::writeStatDataToFile() {
  fnd::assertMainThread();
  // A failed write leaves the strategy in memory as it is.
  fnd::Value archive = FWStatArchiving::archivedObject(strategy());
  if (archive && !fnd::writeKeyedArchive(logPath(), archive, true)) {
    LOG::error("Statistics", "cannot write the usage log %@", logPath());
  }
}

void FWStat::readStatDataFromFile() {
  fnd::assertMainThread();
  // A missing or unreadable file gives no strategy, so the next access makes a
  // fresh one of the configured name.
  strategy_ = FWStatArchiving::unarchivedObjectOfClass<FWStatStrategy>(fnd::readKeyedArchive(logPath()));
}

void FWStat::removeOldLogFile() { fnd::FileManager::removeItem(logPath()); }

std::optional<std::string> FWStat::stringOfFormatStatInfo() {
  fnd::assertMainThread();
  auto s = strategy();
  if (!s) return std::nullopt;
  fnd::Value record = s->formatRecord();
  if (!record.isDict()) return std::nullopt;
  return NSDictionaryQVJSONWareSerializing::QVJSONString(*record.dictPtr());
}

std::string FWStat::localDateStringWithDate(double secondsSince1970) {
  // The calendar year ("yyyy"): the week-based year prints the wrong year
  // around New Year.
  fnd::DateFormatter formatter("dd/MM/yyyy-HH:mm:ss,zzz");
  return formatter.stringFromDate(secondsSince1970);
}

int64_t FWStat::lastOperation() const { return fnd::UserDefaults::standard().integerForKey(kLastOperationKey); }

void FWStat::setLastOperation(int64_t operation) {
  auto& defaults = fnd::UserDefaults::standard();
  defaults.setInteger(operation, kLastOperationKey);
  defaults.synchronize();
}

std::string FWStat::networkStatus() const {
  switch (reachabilityStatus()) {
    case 2: return "Wifi";
    case 1: return "Phone";
    default: return "NotReachable";
  }
}

std::string FWStat::networkStatusAbbr() const {
  switch (reachabilityStatus()) {
    case 2: return "1";
    case 1: return "2";
    default: return "0";
  }
}

// A test files records with the strategy it sets; the next starts with the
// predefined one, made again on first use (in that test's home).
RUXI_RESET_HOOK(FWStat, 0) {
  if (auto stat = QVSingletonObject::madeInstance<FWStat>()) {
    stat->setStrategyName(FWStatNormalStrategy::preDefinedStrategyName());
  }
}
