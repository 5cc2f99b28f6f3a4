// The three-page welcome guide of an earlier welcome flow (no flow of the
// system shows it today):
// - QVGuidePageView: a red page with a top and a middle picture, centred.
// - QVGuideIntroView: the pages side by side in a paging scroll view, a page
//   control near the bottom (red dots, the current one opaque) and the
//   "guide_done" button under it.
// - QVGuideViewController: the guide screen (no navigation bar, no swipe back,
//   no status bar); its done button passes the login gate's dismissal, whose
//   block makes the main tab screen, hands it to the application delegate and
//   pushes it.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImagePageControl;
class ImageView;
class ScrollView;
}  // namespace ui

class QVGuidePageView : public ui::View {
 public:
  RUXI_CLASS(QVGuidePageView, ui::View)
  explicit QVGuidePageView(const ui::Rect& frame);
  void setTopImage(ui::ImageRef image);
  void setMiddleImage(ui::ImageRef image);
  const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
  const std::shared_ptr<ui::ImageView>& middleImageView() const { return middleImageView_; }

 private:
  std::shared_ptr<ui::ImageView> topImageView_;
  std::shared_ptr<ui::ImageView> middleImageView_;
};

class QVGuideIntroView : public ui::View {
 public:
  RUXI_CLASS(QVGuideIntroView, ui::View)
  QVGuideIntroView(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> pages);
  void layoutSubviews() override;
  long currentPage() const;
  void scrollToPage(long page);
  const std::shared_ptr<ui::ImagePageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::Button>& dismissButton() const { return dismissButton_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  std::vector<std::shared_ptr<ui::View>> pages_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImagePageControl> pageControl_;
  std::shared_ptr<ui::Button> dismissButton_;
};

class QVGuideViewController : public QVRXBaseViewController {
 public:
  RUXI_CLASS(QVGuideViewController, QVRXBaseViewController)
  QVGuideViewController();
  // The welcome guide pushed onto the root navigation controller (animated);
  // marks userGuidlineShown. Nothing calls it.
  static void showNewUserGuideline();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void adjustTopShadowImageView() override;
  void dissmissSelfButtonAction(const fnd::ObjectRef& sender);
  const std::shared_ptr<QVGuideIntroView>& introView() const { return introView_; }

 private:
  std::shared_ptr<QVGuideIntroView> introView_;
};
