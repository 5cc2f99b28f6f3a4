// JXPublishManager: remembers the current publish home, the screen that owns
// the compose flow started last. It holds that screen strongly until another
// start replaces it, so the screens of the flow (the cover screen's leave
// sheet) can reach it.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class JXPublishIndexViewController;

class JXPublishManager : public fnd::Object {
 public:
  RUXI_CLASS(JXPublishManager, fnd::Object)

  static std::shared_ptr<JXPublishManager> getInstance();

  const std::shared_ptr<JXPublishIndexViewController>& publishIndexViewController() const {
    return publishIndexViewController_;
  }
  void setPublishIndexViewController(std::shared_ptr<JXPublishIndexViewController> home) {
    publishIndexViewController_ = std::move(home);
  }

 private:
  std::shared_ptr<JXPublishIndexViewController> publishIndexViewController_;
};
