// Toolbar: a bar of items (44 points high), drawn in its bar tint colour (the
// stand-in for the platform's translucent blur). Items are laid out from the
// left, kItemMargin from the edge and kItemSpacing apart, vertically centred;
// custom views show as they are, titled items as buttons in the tint colour.
#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/View.h"

namespace ui {

class Toolbar : public View {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kItemMargin = 8;
  static constexpr double kItemSpacing = 8;

  explicit Toolbar(const Rect& frame);

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  const ColorRef& barTintColor() const { return barTintColor_; }
  void setBarTintColor(ColorRef c);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t) { translucent_ = t; }
  // The views showing the items, in order.
  const std::vector<std::shared_ptr<View>>& itemViews() const { return itemViews_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
  std::string className() const override { return "UIToolbar"; }

 private:
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  std::vector<std::shared_ptr<View>> itemViews_;
  ColorRef barTintColor_;
  bool translucent_ = true;
};

}  // namespace ui
