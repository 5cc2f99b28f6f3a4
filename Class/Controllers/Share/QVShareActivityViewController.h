// QVShareActivityViewController: the older share panel, a 290-point activity
// sheet: "分享到: " over the row of share targets (QVShareActivityProvider's
// social row), a line, then the panel's own activities ("custom": cells of 45
// points that scroll when count x 60 + 15 is wider than the sheet, else as
// wide as the row shares out), and the cancel button at the bottom. Report and
// delete go to its delegate.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Share/QVActivityViewController.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class QVActivityView;

class QVShareActivityViewControllerDelegate {
 public:
  virtual ~QVShareActivityViewControllerDelegate() = default;
  virtual void shareActivityViewControllerReportButtonPressed() {}
  virtual void shareActivityViewControllerDeleteButtonPressed() {}
};

class QVShareActivityViewController : public QVActivityViewController {
 public:
  static constexpr double kContainerHeight = 290;
  static constexpr double kNarrowCellWidth = 45;

  QVShareActivityViewController(const std::shared_ptr<ui::ViewController>& controller,
                                std::vector<std::shared_ptr<QVActivity>> customActivities);
  RUXI_CLASS(QVShareActivityViewController, QVActivityViewController)

  std::shared_ptr<QVShareActivityViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVShareActivityViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QVActivityView>& shareActivityView() const { return shareActivityView_; }
  const std::shared_ptr<QVActivityView>& customActivityView() const { return customActivityView_; }
  const std::vector<std::shared_ptr<QVActivity>>& shareActivities() const { return shareActivities_; }
  const std::vector<std::shared_ptr<QVActivity>>& customActivities() const { return customActivities_; }
  const std::shared_ptr<ui::Label>& shareTitleLabel() const { return shareTitleLabel_; }

  // The custom cells are wider together than the sheet (count x 60 + 15).
  bool overContainerViewWidth() const;
  void refreshView() override;
  // "举报" and "删除" go to the delegate (titles compared after localisation).
  void activityViewPressedWithActivity(const std::shared_ptr<QVActivity>& activity) override;
  void viewDidLoad() override;

 private:
  std::weak_ptr<QVShareActivityViewControllerDelegate> delegate_;
  std::shared_ptr<QVActivityView> shareActivityView_;
  std::shared_ptr<QVActivityView> customActivityView_;
  std::vector<std::shared_ptr<QVActivity>> shareActivities_;
  std::vector<std::shared_ptr<QVActivity>> customActivities_;
  std::shared_ptr<ui::Label> shareTitleLabel_;
};
