// JXPublishToolbar: the dark bar under the square picture of the compose
// screens. It has three slots (left, centre, right) whose views belong to the
// screen, its provider: at each reload the bar asks the provider for its three
// views and moves each slot from its old view to the new one, sliding and
// fading over 0.3 s when the new view arrives at another centre, cross-
// dissolving when it stays in place, keeping a view given again. The right
// control can be dimmed and disabled.
//
// Threading: main thread only.
#pragma once

#include <functional>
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
  static constexpr double kTransition = 0.3;
  explicit JXPublishToolbar(const ui::Rect& frame);

  // Nothing changes unless the object is a provider and more than two centres
  // are given (left, centre, right). The line flag has no effect.
  void reloadToolbarWithObject(const std::shared_ptr<fnd::Object>& object, const std::vector<ui::Point>& centers,
                               bool lineViewShow);
  void transitFromViewToViewWithViewCenter(const std::shared_ptr<ui::View>& from, const std::shared_ptr<ui::View>& to,
                                           ui::Point center, std::function<void()> completion);
  void toggleViewEnabled(bool enabled);

  std::shared_ptr<JXPublishToolbarComponentProvider> currentToolbarProvider() const;
  const std::shared_ptr<ui::View>& leftView() const { return leftView_; }
  const std::shared_ptr<ui::View>& centerView() const { return centerView_; }
  const std::shared_ptr<ui::View>& rightView() const { return rightView_; }

 private:
  std::weak_ptr<fnd::Object> provider_;
  std::shared_ptr<ui::View> leftView_;
  std::shared_ptr<ui::View> centerView_;
  std::shared_ptr<ui::View> rightView_;
};
