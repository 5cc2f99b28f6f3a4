// QVTLocationManager: the application's one location service over the
// platform's location manager (svc::LocationManager). It asks for permission,
// starts and stops updates and tells one delegate, held weakly and whoever set
// it last, about the first fix of each start, a refusal (the location domain's
// code 1) or any other failure. It keeps no position of its own: the fix is the
// platform manager's last location.
//
// Every user sets itself as delegate, calls startUpdateLocation (a NO result is
// a refusal the caller handles itself) and calls stopUpdateLocation first in
// each delegate operation; the service never stops by itself.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Services/Location.h"

class QVTLocationManager;

class QVTLocationManagerDelegate {
 public:
  virtual ~QVTLocationManagerDelegate() = default;
  // Each optional: answered when its responds... says so.
  virtual bool respondsToLocationDidFetched() const { return true; }
  virtual void locationDidFetched(QVTLocationManager& manager) {}
  virtual bool respondsToLocationDidDenied() const { return true; }
  virtual void locationDidDenied(QVTLocationManager& manager) {}
  virtual bool respondsToLocationDidFailed() const { return true; }
  virtual void locationDidFailed(QVTLocationManager& manager) {}
};

class QVTLocationManager : public svc::LocationManagerDelegate,
                           public std::enable_shared_from_this<QVTLocationManager> {
 public:
  static std::shared_ptr<QVTLocationManager> getInstance();

  std::shared_ptr<QVTLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVTLocationManagerDelegate>& d) { delegate_ = d; }

  // Starts or restarts updates; NO only below system version 8 with location
  // services off (then nothing starts and no delegate operation follows).
  bool startUpdateLocation();
  void stopUpdateLocation();
  // The platform manager, made on first use with the best accuracy.
  const std::shared_ptr<svc::LocationManager>& locationManager();
  // The platform manager's last location (nil when it has none).
  std::shared_ptr<svc::Location> currentLocation();
  bool didUpdateLocation() const { return didUpdateLocation_; }

  // ---- The platform manager's callbacks -------------------------------------------------
  void locationManagerDidUpdateToLocationFromLocation(svc::LocationManager& manager,
                                                      const std::shared_ptr<svc::Location>& newLocation,
                                                      const std::shared_ptr<svc::Location>& oldLocation) override;
  void locationManagerDidFailWithError(svc::LocationManager& manager, const fnd::ErrorRef& error) override;
  void locationManagerDidChangeAuthorizationStatus(svc::LocationManager& manager,
                                                   svc::LocationAuthorizationStatus status) override;

  // A fresh service (tests; the reset hook).
  static void resetForTesting();

 private:
  std::weak_ptr<QVTLocationManagerDelegate> delegate_;
  std::shared_ptr<svc::LocationManager> locationManager_;
  bool didUpdateLocation_ = false;
};
