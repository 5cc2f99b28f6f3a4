// JXAuthorizationManager: checks the camera and photo-library permissions before
// a screen uses them, and tells the user where to allow them when refused.
// Main thread only (it shows an alert).
#pragma once

#include <cstdint>
#include <memory>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

class JXAuthorizationManager : public QVSingletonObject {
 public:
  static constexpr uint64_t kAuthorizationTypeCamera = 1;
  static constexpr uint64_t kAuthorizationTypePhotoLibrary = 2;

  static std::shared_ptr<JXAuthorizationManager> getInstance() { return sharedInstance<JXAuthorizationManager>(); }

  // YES when the app may go on; NO after showing an alert with the way to allow
  // access. Camera: refused when restricted or denied. Photo library: refused
  // when denied. Not yet asked: YES (the system asks when the camera or library
  // opens). Any other type: YES.
  bool checkAuthorizationWithType(uint64_t type);

  RUXI_CLASS(JXAuthorizationManager, QVSingletonObject)
};
