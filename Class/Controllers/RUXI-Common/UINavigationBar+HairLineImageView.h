// The navigation bar's hairline, found by its role: the bar's own hairline
// view, or else (depth first) an image view at most 1 point high that spans
// the bar's width. A view attached with setHairLineImageView (held weakly)
// answers first.
//
// Main thread only.
#pragma once

#include <memory>

namespace ui {
class ImageView;
class NavigationBar;
class View;
}  // namespace ui

namespace UINavigationBarHairLineImageView {

std::shared_ptr<ui::ImageView> hairLineImageView(ui::NavigationBar& bar);
void setHairLineImageView(ui::NavigationBar& bar, const std::shared_ptr<ui::ImageView>& view);
// Depth first under the view: an image view no more than 1 point high whose
// width is at least `width` (the bar's).
std::shared_ptr<ui::ImageView> findHairlineImageViewUnder(const std::shared_ptr<ui::View>& view, double width);

}  // namespace UINavigationBarHairLineImageView
