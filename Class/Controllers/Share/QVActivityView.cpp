/*
 * Places the activity cells side by side in a scroll view and routes a tap back to its activity by
 * the cell's tag. The tag is the only link from cell to activity, so the order of activities_ must
 * stay as it was when the cells were made. The sheet is held weakly and handed to the activity
 * just before its action runs.
 */
#include "Class/Controllers/Share/QVActivityView.h"

#include <algorithm>

#include "Class/Controllers/Share/QVActivity.h"
#include "Class/Controllers/Share/QVActivityButtonView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVActivityView::QVActivityView(const ui::Rect& frame, std::vector<std::shared_ptr<QVActivity>> activities,
                               ui::Size activitySize)
    : ui::View(frame), activities_(std::move(activities)) {
  setClipsToBounds(true);
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, frame.width(), frame.height()});
  scrollView_->setAutoresizingMask(18);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDecelerationRate(kDecelerationRate);
  addSubview(scrollView_);
  double x = kLeftMargin;
  for (size_t i = 0; i < activities_.size(); ++i) {
    auto cell = std::make_shared<QVActivityButtonView>(activities_[i], static_cast<long>(i), activitySize);
    UIViewTools::setLeftCenterPosition(*cell, RoundedPointMake(x, frame.height() * 0.5));
    scrollView_->addSubview(cell);
    activityButtonViews_.push_back(cell);
    // The cell holds this handler, so a strong capture would make the cell keep itself alive.
    std::weak_ptr<QVActivityButtonView> weakCell = cell;
    UIViewVyTouch::addTapActionTarget(
        *cell,
        [this, weakCell](const fnd::ObjectRef&) {
          if (auto tapped = weakCell.lock()) viewTapped(*tapped);
        },
        nullptr, "viewTapped:");
    x += cell->frame().width() + kCellGap;
  }
  // Two cells 60 wide start at x 15 and 92 and leave x at 169, the content width; in a wider row
  // the frame's width is used instead.
  scrollView_->setContentSize({std::max(frame.width(), x), scrollView_->frame().height()});
}

void QVActivityView::viewTapped(const QVActivityButtonView& cell) {
  const long index = cell.tag() - QVActivityButtonView::kTagOffset;
  if (index < 0 || index >= static_cast<long>(activities_.size())) return;
  // A copy of the pointer keeps the activity alive while its action runs; the sheet passed along
  // is null when none was set or it is gone.
  auto activity = activities_[static_cast<size_t>(index)];
  auto sheet = activityViewController();
  activity->setActivityViewController(sheet);
  if (activity->actionBlock()) activity->actionBlock()(activity, sheet);
}

void QVActivityView::refreshView() {
  for (const auto& cell : activityButtonViews_) {
    const long index = cell->tag() - QVActivityButtonView::kTagOffset;
    if (index < 0 || index >= static_cast<long>(activities_.size())) continue;
    const auto& activity = activities_[static_cast<size_t>(index)];
    // Cells of a kind other than 0 have neither button nor label, hence the checks.
    if (cell->imageButton()) UIButtonTheme::setThemeUIType(*cell->imageButton(), activity->buttonUITheme());
    if (cell->titleLabel()) {
      UILabelTheme::setThemeUIType(*cell->titleLabel(), activity->titleUITheme());
      cell->titleLabel()->setText(activity->title());
    }
  }
}
