#include "Class/App/QVIntroManager.h"

#include "Platform/UI/View.h"

void QVIntroManager::showIntroduceView(const std::shared_ptr<ui::View>& overlay, ui::View& parent,
                                       std::function<void()> completion) {
  if (!overlay) return;
  parent.addSubview(overlay);
  shown_.push_back({overlay, std::move(completion)});
}

void QVIntroManager::hideIntroduceViewWithBlockExecuted(bool executeBlocks) {
  auto shown = std::move(shown_);
  shown_.clear();
  for (auto& s : shown) {
    s.view->removeFromSuperview();
    if (executeBlocks && s.completion) s.completion();
  }
}
