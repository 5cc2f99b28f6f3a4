// QVActivityView: a horizontally scrolling row of activities, one
// QVActivityButtonView each from x 15 with 17 points between cells (15 + 2),
// vertically centred; it scrolls when the cells are wider than the row
// (content width 15 + the sum of cell width + 17). A tapped cell's activity
// gets the row's sheet and runs its action, when it has one.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
}
class QVActivity;
class QVActivityButtonView;
class QVActivityViewController;

class QVActivityView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr double kLeftMargin = 15;
  static constexpr double kCellGap = 17;
  static constexpr double kDecelerationRate = 0.7;

  QVActivityView(const ui::Rect& frame, std::vector<std::shared_ptr<QVActivity>> activities,
                 ui::Size activitySize = {0, 0});
  RUXI_CLASS(QVActivityView, ui::View)

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::vector<std::shared_ptr<QVActivity>>& activities() const { return activities_; }
  std::shared_ptr<QVActivityViewController> activityViewController() const { return activityViewController_.lock(); }
  void setActivityViewController(const std::shared_ptr<QVActivityViewController>& c) { activityViewController_ = c; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::vector<std::shared_ptr<QVActivityButtonView>>& activityButtonViews() const { return activityButtonViews_; }

  // The tap of a cell (by its tag).
  void viewTapped(const QVActivityButtonView& cell);
  // Every cell's themes and title applied again.
  void refreshView();

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<QVActivity>> activities_;
  std::weak_ptr<QVActivityViewController> activityViewController_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::vector<std::shared_ptr<QVActivityButtonView>> activityButtonViews_;
};
