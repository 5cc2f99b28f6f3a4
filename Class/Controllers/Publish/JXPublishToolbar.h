// JXPublishToolbar: the bar under the square picture of the full-screen compose
// screens. It shows three views of a provider (left, centre, right) at three
// centres, under a one-point line when asked. Reloading with another provider
// fades the new views in where the old ones stood.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

// The source of a tool bar's views; every view is optional.
class JXPublishToolbarComponentProvider {
 public:
  virtual ~JXPublishToolbarComponentProvider() = default;
  virtual std::shared_ptr<ui::View> publishToolbarLeftView() { return nullptr; }
  virtual std::shared_ptr<ui::View> publishToolbarCenterView() { return nullptr; }
  virtual std::shared_ptr<ui::View> publishToolbarRightView() { return nullptr; }
  virtual std::shared_ptr<ui::View> publishToolbarTopView() { return nullptr; }
};

class JXPublishToolbar : public ui::View {
 public:
  RUXI_CLASS(JXPublishToolbar, ui::View)
  explicit JXPublishToolbar(const ui::Rect& frame);

  // With fewer than three centres nothing changes.
  void reloadToolbarWithObject(JXPublishToolbarComponentProvider& provider, const std::vector<ui::Point>& centers,
                               bool lineViewShow);
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::vector<std::shared_ptr<ui::View>>& componentViews() const { return componentViews_; }

 private:
  std::shared_ptr<ui::View> lineView_;
  std::vector<std::shared_ptr<ui::View>> componentViews_;
};
