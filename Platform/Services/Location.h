// Location: the platform's location manager (a position source behind the
// user's permission), as the client's location service drives it.
//
// On this host there is no receiver and no system prompt. The host's world is
// a few settings that the host program or a test sets:
//   - the position (a latitude and longitude, or none: no fix ever arrives);
//   - whether location services are switched on;
//   - the permission state, and the answer the "prompt" gives while it is not
//     determined (allowed unless set otherwise).
// The running client takes them from RUXI_LOCATION ("<lat>,<lng>" or "none"),
// RUXI_LOCATION_SERVICES ("off") and RUXI_LOCATION_PERMISSION ("denied",
// "restricted", "notdetermined", "allowed"); without them it stands by the lake
// of the local service's demo people (30.25, 120.15), services on, allowed.
//
// What a manager does, as the platform's does:
//   - startUpdatingLocation: while services are on and access is allowed, the
//     position (when there is one) arrives through the update callback on the
//     main run loop; with services off or access refused an error of the
//     location domain, code 1 (denied), arrives instead; while not determined
//     nothing arrives until the permission changes;
//   - requestWhenInUseAuthorization: while not determined, the prompt's answer
//     becomes the state and every manager hears the change; the answer is kept
//     in the app's home (fnd::PermissionMemory, "location") and the running
//     client sets it again at its next launch;
//   - a change of the permission (setAuthorizationStatus) is told to every
//     manager; a running one that may now locate gets the position;
//   - a new position (setPosition) reaches every running manager;
//   - reportErrorForTesting makes every running manager's delegate hear an error.
// Callbacks come on the main run loop, never inside the call that caused them.
//
// Threading: managers on the main thread; the settings from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"

namespace svc {

inline constexpr const char* kLocationErrorDomain = "kCLErrorDomain";
inline constexpr int64_t kLocationErrorLocationUnknown = 0;
inline constexpr int64_t kLocationErrorDenied = 1;
inline constexpr double kLocationAccuracyBest = -1;

enum class LocationAuthorizationStatus {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4
};

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
};

class Location : public fnd::Object {
 public:
  explicit Location(Coordinate c) : coordinate_(c) {}
  RUXI_CLASS(Location, fnd::Object)
  const Coordinate& coordinate() const { return coordinate_; }

 private:
  Coordinate coordinate_;
};

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void locationManagerDidUpdateToLocationFromLocation(LocationManager& manager,
                                                              const std::shared_ptr<Location>& newLocation,
                                                              const std::shared_ptr<Location>& oldLocation) {}
  virtual void locationManagerDidFailWithError(LocationManager& manager, const fnd::ErrorRef& error) {}
  virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager,
                                                           LocationAuthorizationStatus status) {}
};

class LocationManager : public fnd::Object {
 public:
  LocationManager();
  ~LocationManager() override;
  RUXI_CLASS(LocationManager, fnd::Object)

  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double accuracy) { desiredAccuracy_ = accuracy; }
  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<LocationManagerDelegate>& d) { delegate_ = d; }

  void requestWhenInUseAuthorization();
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdatingLocation() const { return updating_; }
  // The last position delivered to this manager (nil before the first).
  const std::shared_ptr<Location>& location() const { return location_; }

  // ---- The platform's class-wide answers --------------------------------------------
  static bool locationServicesEnabled();
  static LocationAuthorizationStatus authorizationStatus();

  // ---- The host's world (host program, tests) ---------------------------------------------
  static void setPosition(std::optional<Coordinate> position);
  static std::optional<Coordinate> position();
  static void setLocationServicesEnabled(bool enabled);
  static void setAuthorizationStatus(LocationAuthorizationStatus status);
  static void setPromptAnswer(LocationAuthorizationStatus answer);
  static void reportErrorForTesting(const fnd::ErrorRef& error);
  // How many times any manager started updates (a test's count).
  static uint64_t startCount();
  // The run settings' world again (RUXI_LOCATION..., else the defaults).
  static void resetForTesting();

 private:
  void deliverIfAllowed();
  void tellAuthorization(LocationAuthorizationStatus status);
  void tellError(const fnd::ErrorRef& error);
  void tellPosition(const Coordinate& c);
  double desiredAccuracy_ = 0;
  std::weak_ptr<LocationManagerDelegate> delegate_;
  bool updating_ = false;
  std::shared_ptr<Location> location_;
};

}  // namespace svc
