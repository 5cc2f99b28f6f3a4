// NavigationBar: the bar above a navigation controller's screens, 44 points
// high. It shows the top item: its title (or title view) centred, its left items
// from the left edge and its right items from the right edge, itemMargin() from
// the edges (the phone's margins: 16 points, 20 on bars 414 points wide or
// wider) and kItemSpacing apart, each vertically centred. Without left items
// and below another item (unless hidden by the item) a back button shows the
// item below's back-item title, else its title, else "Back", kBackButtonMargin
// from the left edge; tapping it calls the back action (the navigation
// controller pops).
//
// Look: a background image (stretched over the bar) or the bar tint colour (the
// default is a light grey, 0.97 white), the tint colour for item titles and the
// back button, title text attributes for the title, and the hairline: an image
// view exposed as hairlineView(), as wide as the bar and 0.5 high, standing just
// below it (showing the shadow image when one is set). Subviews that callers add
// stay above the bar's own item views.
//
// A bar at the top of the screen reaches up over the status-bar strip: with a
// background extension (a navigation controller gives its bar the status bar's
// height) the background image or tint is drawn from that far above the bar
// down to its bottom, by a view behind the items that takes no touches, so
// what scrolls under the strip is covered as it is under the bar.
//
// Threading: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/View.h"

namespace ui {

class ImageView;
class Label;
class Button;

enum class BarMetrics { Default = 0, Compact = 1 };

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kItemMargin = 16;
  static constexpr double kWideItemMargin = 20;
  static constexpr double kWideBarWidth = 414;
  static constexpr double kBackButtonMargin = 8;
  static constexpr double kItemSpacing = 8;
  // The margin of the items on a bar of the width.
  static double itemMargin(double barWidth) { return barWidth >= kWideBarWidth ? kWideItemMargin : kItemMargin; }
  static constexpr double kHairlineHeight = 0.5;

  NavigationBar();
  explicit NavigationBar(const Rect& frame);

  // ---- Items -------------------------------------------------------------------
  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
  std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
  std::shared_ptr<NavigationItem> backItem() const;
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
  // The back button when one shows (nil otherwise); its title as shown.
  std::shared_ptr<Button> backButton() const { return backButton_; }
  // The title label (shown when the top item has no title view).
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  // The views showing the top item's left and right items, outermost first.
  const std::vector<std::shared_ptr<View>>& leftItemViews() const { return leftViews_; }
  const std::vector<std::shared_ptr<View>>& rightItemViews() const { return rightViews_; }

  // ---- Look --------------------------------------------------------------------
  const ColorRef& barTintColor() const { return barTintColor_; }
  void setBarTintColor(ColorRef c);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t) { translucent_ = t; }
  ImageRef backgroundImage(BarMetrics metrics = BarMetrics::Default) const;
  void setBackgroundImage(ImageRef image, BarMetrics metrics = BarMetrics::Default);
  const ImageRef& shadowImage() const { return shadowImage_; }
  void setShadowImage(ImageRef image);
  const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
  void setTitleTextAttributes(TextAttributes attributes);
  std::shared_ptr<ImageView> hairlineView() const { return hairline_; }
  // How far above the bar its background reaches (points); 0: the bar's own box.
  double backgroundExtension() const { return backgroundExtension_; }
  void setBackgroundExtension(double points);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
  std::string className() const override { return "UINavigationBar"; }

 private:
  void build();
  // The background (image stretched, or tint) over the area, in the bar's coordinates.
  void paintBackground(GraphicsContext& context, const Rect& area) const;
  // Where the items go in the subviews: above the background view.
  size_t itemsBaseIndex() const;
  std::shared_ptr<View> viewForItem(const BarButtonItemRef& item);
  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::function<void()> backAction_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<View> titleView_;
  std::vector<std::shared_ptr<View>> leftViews_;
  std::vector<std::shared_ptr<View>> rightViews_;
  std::shared_ptr<ImageView> hairline_;
  std::vector<std::shared_ptr<View>> shownViews_;
  std::map<const BarButtonItem*, std::shared_ptr<Button>> itemButtons_;
  ColorRef barTintColor_;
  ImageRef backgroundImage_;
  ImageRef compactBackgroundImage_;
  ImageRef shadowImage_;
  TextAttributes titleAttributes_;
  FontRef defaultTitleFont_;
  ColorRef defaultTitleColor_;
  bool translucent_ = true;
  double backgroundExtension_ = 0;
  std::shared_ptr<View> backgroundView_;  // only with an extension
};

}  // namespace ui
