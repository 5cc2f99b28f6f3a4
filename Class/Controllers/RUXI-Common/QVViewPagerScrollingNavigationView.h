// QVViewPagerScrollingNavigationView: a collapsing navigation view that shows a
// tab strip (option 0x520100: white-backed tabs with a thick line under the
// active title, no separators) in place of its title; setTitle changes nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVScrollingNavigationView.h"

class QVViewPager;

class QVViewPagerScrollingNavigationView : public QVScrollingNavigationView {
 public:
  static constexpr unsigned kStripOption = 0x520100;

  explicit QVViewPagerScrollingNavigationView(std::vector<std::string> tabItems);
  RUXI_CLASS(QVViewPagerScrollingNavigationView, QVScrollingNavigationView)

  void setTitle(const std::string&) override {}
  const std::shared_ptr<QVViewPager>& viewPager() const { return viewPager_; }

 protected:
  std::shared_ptr<ui::Label> makeTitleLabel() override { return nullptr; }

 private:
  std::shared_ptr<QVViewPager> viewPager_;
};
