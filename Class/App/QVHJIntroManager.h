// QVHJIntroManager: the second family's generic intro overlay (a first-use hint
// over the window): shown once at a time, dismissed when asked.
//
// Main thread only.
#pragma once

#include <memory>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class View;
}

class QVHJIntroManager : public QVSingletonObject {
 public:
  static std::shared_ptr<QVHJIntroManager> getInstance() { return sharedInstance<QVHJIntroManager>(); }
  RUXI_CLASS(QVHJIntroManager, QVSingletonObject)

  // Shows the overlay on the parent, replacing one that shows.
  void showIntroView(const std::shared_ptr<ui::View>& overlay, ui::View& parent);
  bool isShowingIntroView() const { return static_cast<bool>(shown_); }
  // Forgets the overlay shown (reset hooks).
  void resetForTesting() { shown_.reset(); }
  // Takes the overlay away when one shows.
  void dismissIntroView();

 private:
  std::shared_ptr<ui::View> shown_;
};
