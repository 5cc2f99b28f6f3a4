#include "Class/App/QVHJIntroManager.h"

#include "Platform/UI/View.h"

void QVHJIntroManager::showIntroView(const std::shared_ptr<ui::View>& overlay, ui::View& parent) {
  if (!overlay) return;
  dismissIntroView();
  parent.addSubview(overlay);
  shown_ = overlay;
}

void QVHJIntroManager::dismissIntroView() {
  if (!shown_) return;
  shown_->removeFromSuperview();
  shown_.reset();
}
