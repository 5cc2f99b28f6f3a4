/*
 * Lays out the content once, at construction: the container starts 20 points down and is 20 points
 * shorter than the view, and the pager fills its height, inset by 10 points on the left and the
 * right.
 */
#include "Class/Controllers/RUXI-Common/QVViewPagerScrollingNavigationView.h"

#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVViewPagerScrollingNavigationView::QVViewPagerScrollingNavigationView(std::vector<std::string> tabItems) {
  setBackgroundColor(UIColorRUXI::ruxiNavigationBackgroundColor());
  const ui::Rect b = bounds();
  auto container = containerView();
  container->setFrame({0, 20, b.width(), b.height() - 20});
  viewPager_ = std::make_shared<QVViewPager>(ui::Rect{10, 0, b.width() - 20, container->frame().height()},
                                             std::move(tabItems), kStripOption, ui::Font::boldSystemFont(15));
  container->addSubview(viewPager_);
}
