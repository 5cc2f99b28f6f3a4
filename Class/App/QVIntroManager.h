// QVIntroManager: the intro overlays shown over the window (first-use hints).
// Each overlay is a view with an optional completion block; hiding them takes
// every shown overlay off and runs the blocks only when asked.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class View;
}

class QVIntroManager : public QVSingletonObject {
 public:
  static std::shared_ptr<QVIntroManager> getInstance() { return sharedInstance<QVIntroManager>(); }
  RUXI_CLASS(QVIntroManager, QVSingletonObject)

  // Adds the overlay to the parent view and keeps it with its block.
  void showIntroduceView(const std::shared_ptr<ui::View>& overlay, ui::View& parent, std::function<void()> completion);
  size_t shownIntroduceViewCount() const { return shown_.size(); }
  // Removes every shown overlay; the blocks run (in showing order) only with YES.
  void hideIntroduceViewWithBlockExecuted(bool executeBlocks);

 private:
  struct Shown {
    std::shared_ptr<ui::View> view;
    std::function<void()> completion;
  };
  std::vector<Shown> shown_;
};
