// QVDataMonitor: the program's front to the two outside analytics services. It
// starts both at launch, reports page views of the second screen family by
// their vcName, and counts named events and counters in QVHJStat (and, when
// asked, sends a counter to both services as "WY|<name>").
//
// The first service's API key and the second's app key are settings: the
// bundle information keys "RUXIAnalyticsAPIKey" and "RUXIAnalyticsAppKey", with
// the product's values as defaults.
//
// Main thread only; no call waits for a service.
#pragma once

#include <memory>
#include <string>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace fnd {
struct Notification;
}
namespace ui {
class ViewController;
}

class QVDataMonitor : public QVSingletonObject {
 public:
  static constexpr const char* kChannel = "App Store";

  static std::shared_ptr<QVDataMonitor> getInstance() { return sharedInstance<QVDataMonitor>(); }
  QVDataMonitor();
  // Stops observing the default notification centre.
  ~QVDataMonitor() override;
  RUXI_CLASS(QVDataMonitor, QVSingletonObject)

  // Starts the first service's session with its key, configures the second
  // (app key, channel "App Store", the running version) and starts it. The
  // application delegate calls it while launching.
  void starMonitoring();

  void logViewWillAppearWithViewController(const ui::ViewController& vc);
  void logViewWillDisappearWithViewController(const ui::ViewController& vc);

  // An event for QVHJStat (type 6) only.
  void onEvent(const std::string& name);
  // A counter for QVHJStat (type 7); with sendToAnalytics both services also log
  // the event "WY|<name>" with the parameters.
  void onIncreasingCounterWithEventName(const std::string& name);
  void onIncreasingCounterWithEventName(const std::string& name, const fnd::Dictionary& parameters,
                                        bool sendToAnalytics);

  // Notification handlers; the monitor registers no observer itself.
  void handleDidRegister(const fnd::Notification& notification);
  void handleDidLogin(const fnd::Notification& notification);

  static std::string analyticsAPIKey();
  static std::string analyticsAppKey();
};
