/*
 * Lays out the share sheet from top to bottom: a title, the row of social targets, a line, the
 * optional custom row and the cancel button. The container and the cancel button come from the
 * base class, so its viewDidLoad must run before anything is placed. The custom activities are set
 * at construction, and their number decides the cell width. Operations arrive after the sheet has
 * closed, and report and delete are passed to a weakly held delegate.
 */
#include "Class/Controllers/Share/QVShareActivityViewController.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVLineView.h"
#include "Class/Controllers/Share/QVActivity.h"
#include "Class/Controllers/Share/QVActivityView.h"
#include "Class/Controllers/Share/QVShareActivityProvider.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVShareActivityViewController::QVShareActivityViewController(const std::shared_ptr<ui::ViewController>& controller,
                                                             std::vector<std::shared_ptr<QVActivity>> customActivities)
    : QVActivityViewController(controller, kContainerHeight), customActivities_(std::move(customActivities)) {}

// 60 is a narrow cell of 45 plus a gap of 15, and the last 15 is the closing margin. At a width of
// 320, five activities need 315 and fit, while six need 375 and do not.
bool QVShareActivityViewController::overContainerViewWidth() const {
  const double width = containerView() ? containerView()->frame().width() : 0;
  return static_cast<double>(customActivities_.size()) * 60 + 15 > width;
}

void QVShareActivityViewController::viewDidLoad() {
  QVActivityViewController::viewDidLoad();
  auto& container = *containerView();
  const double width = container.bounds().width();
  const double height = container.bounds().height();
  auto self = std::static_pointer_cast<QVShareActivityViewController>(shared_from_this());

  auto background = std::make_shared<ui::ImageView>(container.bounds());
  background->setAutoresizingMask(18);
  UIViewTheme::setThemeUIType(*background, "|Root|Share|ActivityBackgroundImageView");
  container.addSubview(background);

  shareTitleLabel_ = std::make_shared<ui::Label>(RoundedRectMake(10, 18, width - 20, 20));
  UILabelTheme::setThemeUIType(*shareTitleLabel_, QVShareActivityProvider::kTitleTheme);
  shareTitleLabel_->setText(fnd::localizedString("分享到: "));
  shareTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
  container.addSubview(shareTitleLabel_);

  // In a container 290 points high the title ends at 38, this row at 143, the line at 145 and the
  // custom row at 230, just above the separator at 232.
  shareActivityView_ =
      std::make_shared<QVActivityView>(RoundedRectMake(0, UIViewTools::bottom(*shareTitleLabel_), width, 105),
                                       QVShareActivityProvider::socialShareActivities());
  shareActivityView_->setActivityViewController(self);
  shareActivityView_->setAutoresizingMask(2);
  container.addSubview(shareActivityView_);

  auto line = std::make_shared<QVLineView>(RoundedRectMake(0, UIViewTools::bottom(*shareActivityView_) + 1, width, 1));
  container.addSubview(line);

  if (!customActivities_.empty()) {
    const double count = static_cast<double>(customActivities_.size());
    // Three activities at width 320 give ceil((320 - 60) / 3) = 87. When count x 60 + 15 equals
    // the width the formula gives 45, so it meets the narrow width without a jump.
    const double cellWidth =
        overContainerViewWidth() ? kNarrowCellWidth : std::ceil((width - (count * 15 + 15)) / count);
    customActivityView_ = std::make_shared<QVActivityView>(RoundedRectMake(0, UIViewTools::bottom(*line), width, 85),
                                                           customActivities_, ui::Size{cellWidth, 85});
    customActivityView_->setActivityViewController(self);
    customActivityView_->setAutoresizingMask(2);
    container.addSubview(customActivityView_);
  }

  cancelButton()->setFrame(RoundedRectMake(0, height - 48, width, 48));
  UIButtonTheme::setThemeUIType(*cancelButton(), "|Root|Button|BlackButton");
  // Subviews added later lie on top, so the background would cover the base's button without this
  // step.
  container.bringSubviewToFront(cancelButton());

  auto separator = std::make_shared<ui::ImageView>(RoundedRectMake(0, height - 58, width, 10));
  UIViewTheme::setThemeUIType(*separator, "|Root|Border|SeperatorBorderImageView");
  container.addSubview(separator);
}

void QVShareActivityViewController::refreshView() {
  // The custom row is missing before the view has loaded and when there are no custom activities.
  if (customActivityView_) customActivityView_->refreshView();
}

void QVShareActivityViewController::activityViewPressedWithActivity(const std::shared_ptr<QVActivity>& activity) {
  // The locked pointer keeps the delegate alive during the calls; if it is already gone the press
  // is dropped.
  auto d = delegate();
  if (!activity || !d) return;
  if (activity->title() == fnd::localizedString("举报")) d->shareActivityViewControllerReportButtonPressed();
  if (activity->title() == fnd::localizedString("删除")) d->shareActivityViewControllerDeleteButtonPressed();
}
