// QVIntroManager: the intro overlays shown over the window (first-use hints).
// Each overlay is a view with an optional completion block; hiding them takes
// every shown overlay off and runs the blocks only when asked. An upgrade
// resets the hint flags it crossed.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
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
  // Forgets the overlays shown (reset hooks).
  void resetForTesting() { shown_.clear(); }
  // Removes every shown overlay; the blocks run (in showing order) only with YES.
  void hideIntroduceViewWithBlockExecuted(bool executeBlocks);

  // After an upgrade: the constants' tab index goes back to 0; coming from
  // before 5.0.0 the user guide and the rating prompt are due again; reaching
  // no further than 4.0.0 the first-use hints are due again and the tab's
  // update badge goes up. Versions compare as plain strings.
  void updateResetIntroStateFormVersionToVersion(const std::string& from, const std::string& to);

 private:
  struct Shown {
    std::shared_ptr<ui::View> view;
    std::function<void()> completion;
  };
  std::vector<Shown> shown_;
};
