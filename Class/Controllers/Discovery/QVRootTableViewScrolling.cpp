/*
 * Forwards the start of a list's drag from a page to its parent controller.
 */
#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"

#include "Platform/UI/ViewController.h"

void QVRootTableViewScrolling::tellParentWillScroll(ui::ScrollView& scrollView,
                                                    const std::shared_ptr<ui::ViewController>& page) {
  if (!page) return;
  auto parent = page->parentViewController();
  // A missing parent, or one without this interface, gives null and is skipped.
  if (auto* scrolling = dynamic_cast<QVRootTableViewScrolling*>(parent.get()))
    scrolling->tableViewWillScrollViewController(scrollView, page);
}
