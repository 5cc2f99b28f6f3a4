/*
 * Puts one view at a time over a parent: showing takes the earlier one off first, while a null
 * overlay changes nothing.
 */
#include "Class/App/QVHJIntroManager.h"

#include "Platform/Foundation/ResetHooks.h"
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

RUXI_RESET_HOOK(QVHJIntroManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<QVHJIntroManager>()) manager->resetForTesting();
}
