/*
 * Passes page views, events and counters on to the places that count them. Page views go straight
 * to both analytics kits, events go to QVHJStat, and counters go to QVHJStat first and to the kits
 * only on request. The kits are started by starMonitoring, which the other calls do not check or
 * trigger. Page timing depends on the appear and disappear calls coming in pairs for the same
 * controller.
 */
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"

#include "Class/RUXI-Common/Statistics/QVHJStat.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/SecondAnalyticsKit.h"

namespace {

constexpr const char* kDefaultAPIKey = "RX8U1G9P9N6P5J4Z4Y4L";
constexpr const char* kDefaultAppKey = "5fdeed4e8174a204d6f958ce";

// An empty bundle value counts as unset, so a blank entry also yields the fallback.
std::string setting(const char* key, const char* fallback) {
  std::string value = fnd::Bundle::main().infoString(key);
  return value.empty() ? fallback : value;
}

}  // namespace

QVDataMonitor::QVDataMonitor() = default;

QVDataMonitor::~QVDataMonitor() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::string QVDataMonitor::analyticsAPIKey() { return setting("RUXIAnalyticsAPIKey", kDefaultAPIKey); }

std::string QVDataMonitor::analyticsAppKey() { return setting("RUXIAnalyticsAppKey", kDefaultAppKey); }

void QVDataMonitor::starMonitoring() {
  kits::FirstAnalyticsKit::shared().startSession(analyticsAPIKey());
  auto& second = kits::SecondAnalyticsKit::shared();
  // The changes are made on a local config, so it has to be set back before the start below, which
  // reads the shared one again.
  kits::SecondAnalyticsKit::Config config = second.sharedConfig();
  config.appKey = analyticsAppKey();
  config.channelId = kChannel;
  second.setSharedConfig(config);
  second.setAppVersion(fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey));
  second.startWithConfig(second.sharedConfig());
}

// The name is the key that ties this start to its end: vcName must give the same text when the
// view disappears, or the timed event and page view opened here are not the ones closed.
void QVDataMonitor::logViewWillAppearWithViewController(const ui::ViewController& vc) {
  std::string name = UIViewControllerTools::vcName(vc);
  auto& first = kits::FirstAnalyticsKit::shared();
  first.logPageView();
  first.beginTimedEvent(name);
  kits::SecondAnalyticsKit::shared().beginLogPageView(name);
}

void QVDataMonitor::logViewWillDisappearWithViewController(const ui::ViewController& vc) {
  std::string name = UIViewControllerTools::vcName(vc);
  kits::FirstAnalyticsKit::shared().endTimedEvent(name);
  kits::SecondAnalyticsKit::shared().endLogPageView(name);
}

void QVDataMonitor::onEvent(const std::string& name) { QVHJStat::getInstance()->addStatObjectForType(name, 6); }

// Passes false, so this short form counts in QVHJStat alone and the empty parameters go unused.
void QVDataMonitor::onIncreasingCounterWithEventName(const std::string& name) {
  onIncreasingCounterWithEventName(name, {}, false);
}

void QVDataMonitor::onIncreasingCounterWithEventName(const std::string& name, const fnd::Dictionary& parameters,
                                                     bool sendToAnalytics) {
  // Counted before the early return, so QVHJStat gets each counter whatever the flag says, and
  // under the plain name. For "save" with the flag set, QVHJStat counts "save" while both kits log
  // "WY|save".
  QVHJStat::getInstance()->addStatObjectForType(name, 7);
  if (!sendToAnalytics) return;
  std::string event = fnd::format("WY|%@", name);
  kits::FirstAnalyticsKit::shared().logEvent(event, parameters);
  kits::SecondAnalyticsKit::shared().event(event, parameters);
}

// Goes through onEvent, so a registration is filed as type 6 and does not reach the kits; the
// notification's content is ignored.
void QVDataMonitor::handleDidRegister(const fnd::Notification&) { onEvent("onRegister"); }

void QVDataMonitor::handleDidLogin(const fnd::Notification&) { onEvent("onLogin"); }

RUXI_STATELESS(QVDataMonitor, "keeps nothing: it starts the kits at launch");
