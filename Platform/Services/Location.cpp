/*
 * Simulates location services: one process-wide world holds position, switch, permission and
 * prompt answer, and a list of live managers receives what changes in it. Public calls read or
 * change the world under its mutex, then post the outcome to the main run loop, where the
 * manager's delegate hears it. World access goes through settledWorld, which applies the
 * environment settings before first use. Position and error deliveries check again on arrival that
 * the manager is still updating, so stopping also silences what was already queued.
 */
#include "Platform/Services/Location.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/PermissionMemory.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"

namespace svc {

namespace {

constexpr Coordinate kDefaultPosition{30.25, 120.15};

// The mutex guards all the other fields. It is not recursive, so code holding it must not call a
// method that takes it again.
struct World {
  std::mutex mutex;
  std::optional<Coordinate> position = kDefaultPosition;
  bool servicesEnabled = true;
  LocationAuthorizationStatus status = LocationAuthorizationStatus::NotDetermined;
  LocationAuthorizationStatus promptAnswer = LocationAuthorizationStatus::AuthorizedWhenInUse;
  uint64_t starts = 0;
};

World& world() {
  static World w;
  return w;
}

// Live managers (main thread only). The list outlives every manager: one
// held by a static goes at exit, after statics made before it are gone (the
// program exits from inside the display's library when its display goes
// away).
std::vector<LocationManager*>& managers() {
  static auto* list = new std::vector<LocationManager*>;
  return *list;
}

bool allowed(LocationAuthorizationStatus s) {
  return s == LocationAuthorizationStatus::AuthorizedAlways || s == LocationAuthorizationStatus::AuthorizedWhenInUse;
}

std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The world the run settings describe.
void applyRunSettings(World& w) {
  w.position = kDefaultPosition;
  const std::string position = setting("RUXI_LOCATION");
  if (position == "none") {
    w.position.reset();
  } else if (!position.empty()) {
    double lat = 0, lng = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "30.5,120.1" converts two items and is accepted,
    // "30.5,120.1x" converts three and is refused, as is a latitude of 91.
    if (std::sscanf(position.c_str(), "%lf,%lf%c", &lat, &lng, &tail) == 2 && lat >= -90 && lat <= 90 && lng >= -180 &&
        lng <= 180) {
      w.position = Coordinate{lat, lng};
    }
    // Otherwise the default stays; the program says so at launch (app/DeviceSettings.cpp).
  }
  w.servicesEnabled = setting("RUXI_LOCATION_SERVICES") != "off";
  const std::string permission = setting("RUXI_LOCATION_PERMISSION");
  w.status = LocationAuthorizationStatus::NotDetermined;
  w.promptAnswer = LocationAuthorizationStatus::AuthorizedWhenInUse;
  // Any other text, or no setting, leaves the state not determined, so a request gets the prompt
  // answer set above.
  if (permission == "denied") {
    w.status = LocationAuthorizationStatus::Denied;
  } else if (permission == "restricted") {
    w.status = LocationAuthorizationStatus::Restricted;
  } else if (permission == "allowed") {
    w.status = LocationAuthorizationStatus::AuthorizedWhenInUse;
  }
  w.starts = 0;
}

struct RunSettingsOnce {
  RunSettingsOnce() { applyRunSettings(world()); }
};

World& settledWorld() {
  // Initialization of a local static runs once, and other threads wait for it, so no caller sees
  // the world before the settings are applied.
  static RunSettingsOnce once;
  return world();
}

// Runs fn with the manager later on the main loop, unless it is gone by then.
void later(LocationManager& manager, std::function<void(LocationManager&)> fn) {
  // The weak pointer lets a manager die while a call is queued. Once locked, the strong one keeps
  // it alive through fn, even if the delegate drops its last other reference.
  std::weak_ptr<fnd::Object> weak = manager.weak_from_this();
  fnd::RunLoop::main().perform([weak, fn = std::move(fn)] {
    if (auto strong = std::static_pointer_cast<LocationManager>(weak.lock())) fn(*strong);
  });
}

}  // namespace

LocationManager::LocationManager() { managers().push_back(this); }

// The list holds raw pointers, so a manager must leave it before its memory goes.
LocationManager::~LocationManager() {
  auto& list = managers();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LocationManager::locationServicesEnabled() {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  return w.servicesEnabled;
}

LocationAuthorizationStatus LocationManager::authorizationStatus() {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  return w.status;
}

// Only the first request while services are on changes anything; once the state is determined,
// later ones neither change it nor call the delegates.
void LocationManager::requestWhenInUseAuthorization() {
  World& w = settledWorld();
  std::optional<LocationAuthorizationStatus> changed;
  {
    std::lock_guard<std::mutex> hold(w.mutex);
    if (w.status == LocationAuthorizationStatus::NotDetermined && w.servicesEnabled) {
      w.status = w.promptAnswer;
      changed = w.status;
    }
  }
  if (changed) {
    // The answer is kept for later launches, as the phone keeps it.
    using M = fnd::PermissionMemory;
    M::remember(M::kLocation, allowed(*changed)                                     ? M::kAllowed
                              : *changed == LocationAuthorizationStatus::Restricted ? M::kRestricted
                                                                                    : M::kDenied);
    for (LocationManager* m : managers()) m->tellAuthorization(*changed);
  }
}

void LocationManager::startUpdatingLocation() {
  {
    World& w = settledWorld();
    std::lock_guard<std::mutex> hold(w.mutex);
    ++w.starts;
  }
  updating_ = true;
  deliverIfAllowed();
}

void LocationManager::stopUpdatingLocation() { updating_ = false; }

// Has three outcomes: an error when refused, a position when allowed and one is set, and otherwise
// silence. In the silent case updating_ stays true, so a later permission or position can still
// reach the manager.
void LocationManager::deliverIfAllowed() {
  World& w = settledWorld();
  std::optional<Coordinate> position;
  bool refused = false;
  {
    std::lock_guard<std::mutex> hold(w.mutex);
    if (!w.servicesEnabled || w.status == LocationAuthorizationStatus::Denied ||
        w.status == LocationAuthorizationStatus::Restricted) {
      refused = true;
    } else if (allowed(w.status)) {
      position = w.position;
    }
  }
  if (refused) {
    tellError(fnd::Error::make(kLocationErrorDomain, kLocationErrorDenied));
  } else if (position) {
    tellPosition(*position);
  }
}

void LocationManager::tellAuthorization(LocationAuthorizationStatus status) {
  later(*this, [status](LocationManager& m) {
    if (auto d = m.delegate()) d->locationManagerDidChangeAuthorizationStatus(m, status);
    // Updates that were waiting for the answer go on with it.
    if (m.updating_ && allowed(status)) m.deliverIfAllowed();
  });
}

void LocationManager::tellError(const fnd::ErrorRef& error) {
  later(*this, [error](LocationManager& m) {
    if (!m.updating_) return;
    if (auto d = m.delegate()) d->locationManagerDidFailWithError(m, error);
  });
}

void LocationManager::tellPosition(const Coordinate& c) {
  later(*this, [c](LocationManager& m) {
    if (!m.updating_) return;
    auto old = m.location_;
    // Stored before the delegate is called, so location() already gives the new fix inside the
    // callback; old is null for the first one.
    m.location_ = std::make_shared<Location>(c);
    if (auto d = m.delegate()) d->locationManagerDidUpdateToLocationFromLocation(m, m.location_, old);
  });
}

void LocationManager::setPosition(std::optional<Coordinate> position) {
  World& w = settledWorld();
  bool deliver = false;
  {
    std::lock_guard<std::mutex> hold(w.mutex);
    w.position = position;
    deliver = position && w.servicesEnabled && allowed(w.status);
  }
  // Off the main thread the position is only stored, because the manager list belongs to the main
  // thread; running managers are not told of it here.
  if (!deliver || !fnd::RunLoop::isMainThread()) return;
  for (LocationManager* m : managers())
    if (m->updating_) m->tellPosition(*position);
}

std::optional<Coordinate> LocationManager::position() {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  return w.position;
}

// Tells no manager: the switch is consulted at the next start, request, position or permission
// change.
void LocationManager::setLocationServicesEnabled(bool enabled) {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  w.servicesEnabled = enabled;
}

// Managers are told even when the status is the same as before. Unlike an answered request, this
// does not write to the permission memory.
void LocationManager::setAuthorizationStatus(LocationAuthorizationStatus status) {
  World& w = settledWorld();
  {
    std::lock_guard<std::mutex> hold(w.mutex);
    w.status = status;
  }
  if (!fnd::RunLoop::isMainThread()) return;
  for (LocationManager* m : managers()) m->tellAuthorization(status);
}

void LocationManager::setPromptAnswer(LocationAuthorizationStatus answer) {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  w.promptAnswer = answer;
}

void LocationManager::reportErrorForTesting(const fnd::ErrorRef& error) {
  for (LocationManager* m : managers())
    if (m->updating_) m->tellError(error);
}

uint64_t LocationManager::startCount() {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  return w.starts;
}

// Restores the settings and zeroes the start count, but leaves managers registered and their
// updating state as it was.
void LocationManager::resetForTesting() {
  World& w = settledWorld();
  std::lock_guard<std::mutex> hold(w.mutex);
  applyRunSettings(w);
}

}  // namespace svc

// Back to the run settings' world between tests.
RUXI_RESET_HOOK(LocationWorld, 0) { svc::LocationManager::resetForTesting(); }
