// The location service over the platform stand-in, as a table of scripted
// worlds and events: at most one fix per start, the switch below version 8, a
// refusal told from a failure by its domain and code, only the last delegate
// heard, a gone delegate hearing nothing, and a permission change restarting
// updates without a second fix.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Platform/Foundation/Device.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Writes each callback into a shared log as the recorder's name and the event, such as "A denied",
// so one list shows who heard what and in which order.
class Recorder : public QVTLocationManagerDelegate {
 public:
  Recorder(std::string name, std::vector<std::string>& log, bool stops = true, bool errors = true)
      : name_(std::move(name)), log_(log), stops_(stops), errors_(errors) {}
  // The error callbacks are optional, and this is how a delegate says whether it takes them. With
  // errors_ false it stands for one that handles only the fix.
  bool respondsToLocationDidDenied() const override { return errors_; }
  bool respondsToLocationDidFailed() const override { return errors_; }
  void locationDidFetched(QVTLocationManager& m) override {
    // Ending the updates is up to the delegate. With stops_ false they run on, which lets a test
    // send further positions or errors within one start.
    if (stops_) m.stopUpdateLocation();
    auto at = m.locationManager()->location();
    // std::to_string writes six decimals and five characters are kept, so 31.5 becomes "31.500000"
    // and then "31.50".
    log_.push_back(name_ + " fix " + (at ? std::to_string(at->coordinate().latitude).substr(0, 5) : "?"));
  }
  void locationDidDenied(QVTLocationManager& m) override {
    if (stops_) m.stopUpdateLocation();
    log_.push_back(name_ + " denied");
  }
  void locationDidFailed(QVTLocationManager& m) override {
    if (stops_) m.stopUpdateLocation();
    log_.push_back(name_ + " failed");
  }

 private:
  std::string name_;
  // A reference to the fixture's list, which therefore has to outlive the recorder.
  std::vector<std::string>& log_;
  bool stops_;
  bool errors_;
};

class QVTLocationManagerTest : public testsupport::ScreenTest {
 protected:
  void setVersion(const std::string& version) {
    // Works on a copy of the current facts, so only the version changes and the rest of the device
    // stays as it was.
    auto facts = fnd::Device::current();
    facts.systemVersion = version;
    fnd::Device::setCurrentForTesting(facts);
  }
  std::shared_ptr<Recorder> recorder(const std::string& name, bool stops = true, bool errors = true) {
    auto r = std::make_shared<Recorder>(name, log, stops, errors);
    // The service does not keep its delegate alive, so the fixture does. Otherwise the recorder
    // could be gone before the answer arrives.
    recorders.push_back(r);
    return r;
  }
  bool start(const std::shared_ptr<Recorder>& r) {
    auto service = QVTLocationManager::getInstance();
    // The delegate is set before the start, so that even the first answer has a listener.
    service->setDelegate(r);
    return service->startUpdateLocation();
  }
  std::vector<std::string> log;
  std::vector<std::shared_ptr<Recorder>> recorders;
};

using svc::LocationAuthorizationStatus;
using svc::LocationManager;

}  // namespace

TEST_F(QVTLocationManagerTest, ScriptedWorldsAndEvents) {
  // A script sets up the world and acts. Afterwards the whole log must equal heard, so an extra
  // callback fails as much as a missing one.
  struct Case {
    const char* what;
    std::function<void()> script;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"a start is answered by the stand-in's position",
       [this] {
         LocationManager::setPosition(svc::Coordinate{31.5, 121.0});
         EXPECT_TRUE(start(recorder("A")));
       },
       {"A fix 31.50"}},
      {"two starts each give one fix; later updates of a start are ignored",
       [this] {
         // This recorder does not stop the updates, so the move to 32.0 reaches a start that has
         // already given its fix and is ignored. The second start then reports 32.00, and the move
         // to 33.0 is ignored in turn.
         auto a = recorder("A", false);
         start(a);
         host.settle();
         LocationManager::setPosition(svc::Coordinate{32.0, 120.0});
         host.settle();
         start(a);
         host.settle();
         LocationManager::setPosition(svc::Coordinate{33.0, 120.0});
       },
       {"A fix 30.25", "A fix 32.00"}},
      {"below version 8 with services off: NO and nothing told",
       [this] {
         setVersion("7.1");
         LocationManager::setLocationServicesEnabled(false);
         EXPECT_FALSE(start(recorder("A")));
         // Returning false is not enough: the platform manager must not have been started at all.
         EXPECT_EQ(LocationManager::startCount(), 0u);
       },
       {}},
      {"below version 8 with services on: a fix",
       [this] {
         setVersion("7.1");
         LocationManager::setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedAlways);
         EXPECT_TRUE(start(recorder("A")));
       },
       {"A fix 30.25"}},
      {"version 8 with services off: the refusal arrives later",
       [this] {
         LocationManager::setLocationServicesEnabled(false);
         EXPECT_TRUE(start(recorder("A")));
       },
       {"A denied"}},
      {"permission refused at the prompt",
       [this] {
         LocationManager::setPromptAnswer(LocationAuthorizationStatus::Denied);
         start(recorder("A"));
       },
       {"A denied"}},
      {"code 1 of another domain is a failure; another code of the location domain too",
       [this] {
         // Without a position the start itself brings nothing, so the log holds only the scripted
         // errors. Cocoa code 1 and location code 0 are failures, and only location code 1 is a
         // refusal. The recorder does not stop, so it hears all three.
         LocationManager::setPosition(std::nullopt);
         start(recorder("A", false));
         host.settle();
         LocationManager::reportErrorForTesting(fnd::Error::make(fnd::kCocoaErrorDomain, 1));
         host.settle();
         LocationManager::reportErrorForTesting(fnd::Error::make(svc::kLocationErrorDomain, 0));
         host.settle();
         LocationManager::reportErrorForTesting(fnd::Error::make(svc::kLocationErrorDomain, 1));
       },
       {"A failed", "A failed", "A denied"}},
      {"a delegate with only the fix hears no errors",
       [this] {
         LocationManager::setLocationServicesEnabled(false);
         start(recorder("A", true, false));
       },
       {}},
      {"only the last delegate hears",
       [this] {
         auto a = recorder("A");
         auto b = recorder("B");
         QVTLocationManager::getInstance()->setDelegate(a);
         QVTLocationManager::getInstance()->setDelegate(b);
         QVTLocationManager::getInstance()->startUpdateLocation();
       },
       {"B fix 30.25"}},
      {"a gone delegate hears nothing and updates run on",
       [this] {
         {
           // Made directly and not through recorder(), which would keep it alive. It is gone at
           // the closing brace, before the loop delivers the position.
           auto gone = std::make_shared<Recorder>("G", log);
           start(gone);
         }
         host.settle();
         // With the delegate gone nobody asks for a stop, so the updates go on.
         EXPECT_TRUE(QVTLocationManager::getInstance()->locationManager()->isUpdatingLocation());
       },
       {}},
      {"a permission change while stopped restarts updates without a second fix",
       [this] {
         start(recorder("A"));
         host.settle();
         EXPECT_FALSE(QVTLocationManager::getInstance()->locationManager()->isUpdatingLocation());
         // The recorder stopped the updates at its fix. The new status starts them again, but this
         // is not a new start by the caller, so the log keeps its single fix.
         LocationManager::setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedAlways);
         host.settle();
         EXPECT_TRUE(QVTLocationManager::getInstance()->locationManager()->isUpdatingLocation());
       },
       {"A fix 30.25"}},
      {"no position: no fix and no time limit",
       [this] {
         LocationManager::setPosition(std::nullopt);
         start(recorder("A"));
         host.settle();
         // The clock is moved far ahead so that a time limit, if there were one, would show up as
         // a failure in the log.
         time.clock().advanceBy(600);
       },
       {}},
  };
  for (const auto& c : cases) {
    LocationManager::resetForTesting();
    QVTLocationManager::resetForTesting();
    fnd::Device::resetForTesting();
    log.clear();
    recorders.clear();
    c.script();
    // Callbacks arrive through the run loop after the script has returned, so the log is complete
    // only after this.
    host.settle();
    EXPECT_EQ(log, c.heard) << c.what;
  }
}

TEST_F(QVTLocationManagerTest, TheFixIsThePlatformManagersLastLocationAndTheServiceIsOne) {
  // Both calls must return the same object, because the delegate and the last fix are kept in it.
  EXPECT_EQ(QVTLocationManager::getInstance(), QVTLocationManager::getInstance());
  EXPECT_EQ(QVTLocationManager::getInstance()->currentLocation(), nullptr);
  EXPECT_EQ(QVTLocationManager::getInstance()->locationManager()->desiredAccuracy(), svc::kLocationAccuracyBest);
  // Six decimals, more than the recorder's text keeps, so the coordinates are compared as numbers
  // to show that the position comes through unrounded.
  LocationManager::setPosition(svc::Coordinate{30.123456, 120.654321});
  start(recorder("A"));
  host.settle();
  auto at = QVTLocationManager::getInstance()->currentLocation();
  ASSERT_TRUE(at);
  EXPECT_DOUBLE_EQ(at->coordinate().latitude, 30.123456);
  EXPECT_DOUBLE_EQ(at->coordinate().longitude, 120.654321);
  EXPECT_TRUE(QVTLocationManager::getInstance()->didUpdateLocation());
}
