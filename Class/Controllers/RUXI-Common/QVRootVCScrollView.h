// QVRootVCScrollView: the paging scroll view of the scroll containers. A touch
// that lands on a slider turns scrolling off, so the slider drags without
// paging; any other touch turns it on again.
#pragma once

#include "Platform/UI/ScrollView.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRootVCScrollView : public ui::ScrollView {
 public:
  using ui::ScrollView::ScrollView;
  RUXI_CLASS(QVRootVCScrollView, ui::ScrollView)
  ui::View* hitTest(ui::Point p, ui::Event* event) override;
};
