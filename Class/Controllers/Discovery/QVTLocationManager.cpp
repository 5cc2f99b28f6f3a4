/*
 * Shares one location service and passes its events on to a delegate. startUpdateLocation clears
 * didUpdateLocation_, and the first position after that sets it, so the delegate hears of one
 * position per start while updates may go on arriving. Failures are split into a denial and
 * everything else.
 */
#include "Class/Controllers/Discovery/QVTLocationManager.h"

#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

// Returned by reference so that getInstance can fill the slot and resetForTesting can empty it.
std::shared_ptr<QVTLocationManager>& locationInstance() {
  static std::shared_ptr<QVTLocationManager> instance;
  return instance;
}

}  // namespace

std::shared_ptr<QVTLocationManager> QVTLocationManager::getInstance() {
  auto& instance = locationInstance();
  if (!instance) instance = std::make_shared<QVTLocationManager>();
  return instance;
}

// Needs the object to be owned by a shared_ptr, as getInstance makes it, because the delegate is
// set through shared_from_this.
const std::shared_ptr<svc::LocationManager>& QVTLocationManager::locationManager() {
  if (!locationManager_) {
    locationManager_ = std::make_shared<svc::LocationManager>();
    locationManager_->setDesiredAccuracy(svc::kLocationAccuracyBest);
    locationManager_->setDelegate(shared_from_this());
  }
  return locationManager_;
}

std::shared_ptr<svc::Location> QVTLocationManager::currentLocation() { return locationManager()->location(); }

bool QVTLocationManager::startUpdateLocation() {
  didUpdateLocation_ = false;
  // Below system version 8 there is no permission call to make, so only the services switch is
  // tested. From 8 on permission is requested and true is returned without waiting for the answer:
  // true means started, not allowed.
  if (UIDeviceTools::below8()) {
    if (!svc::LocationManager::locationServicesEnabled()) return false;
  } else {
    locationManager()->requestWhenInUseAuthorization();
  }
  // Stopped first, so that starting again brings a fresh first position even if updates were
  // already running.
  locationManager()->stopUpdatingLocation();
  locationManager()->startUpdatingLocation();
  return true;
}

void QVTLocationManager::stopUpdateLocation() { locationManager()->stopUpdatingLocation(); }

void QVTLocationManager::locationManagerDidUpdateToLocationFromLocation(svc::LocationManager&,
                                                                        const std::shared_ptr<svc::Location>&,
                                                                        const std::shared_ptr<svc::Location>&) {
  auto d = delegate();
  if (d && d->respondsToLocationDidFetched() && !didUpdateLocation_) {
    // Set before the call, so a position arriving while the delegate is still working is not
    // reported a second time.
    didUpdateLocation_ = true;
    d->locationDidFetched(*this);
  }
  // Set even when nobody was told: a delegate attached later hears nothing until the next
  // startUpdateLocation.
  didUpdateLocation_ = true;
}

void QVTLocationManager::locationManagerDidFailWithError(svc::LocationManager&, const fnd::ErrorRef& error) {
  auto d = delegate();
  if (!d) return;
  // A missing error, or the same code from another domain, counts as an ordinary failure.
  const bool denied =
      error && error->domain() == svc::kLocationErrorDomain && error->code() == svc::kLocationErrorDenied;
  if (denied) {
    if (d->respondsToLocationDidDenied()) d->locationDidDenied(*this);
  } else if (d->respondsToLocationDidFailed()) {
    d->locationDidFailed(*this);
  }
}

void QVTLocationManager::locationManagerDidChangeAuthorizationStatus(svc::LocationManager& manager,
                                                                     svc::LocationAuthorizationStatus) {
  // The answer to the permission request can come after startUpdateLocation has returned, so
  // updating is started again here, whatever the new status is.
  manager.startUpdatingLocation();
}

void QVTLocationManager::resetForTesting() {
  auto& instance = locationInstance();
  // Reads the field, since the getter would make a service only to stop it.
  if (instance && instance->locationManager_) instance->locationManager_->stopUpdatingLocation();
  instance.reset();
}

RUXI_RESET_HOOK(QVTLocationManager, 0) { QVTLocationManager::resetForTesting(); }
