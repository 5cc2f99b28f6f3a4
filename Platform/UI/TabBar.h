// TabBar: the row of tabs at the bottom of a tab bar controller, kHeight points
// high: one button per title, equally wide, the selected one in the tint colour
// (the others grey). Tapping a tab calls the select action with its index.
//
// Threading: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/View.h"

namespace ui {

class Button;

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;

  explicit TabBar(const Rect& frame);

  void setTitles(std::vector<std::string> titles);
  const std::vector<std::string>& titles() const { return titles_; }
  long selectedIndex() const { return selected_; }
  void setSelectedIndex(long index);
  const ColorRef& barTintColor() const { return barTintColor_; }
  void setBarTintColor(ColorRef c);
  void setSelectAction(std::function<void(long)> action) { selectAction_ = std::move(action); }
  // The tab buttons, left to right.
  const std::vector<std::shared_ptr<Button>>& tabButtons() const { return buttons_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UITabBar"; }

 private:
  void restyle();
  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::function<void(long)> selectAction_;
  ColorRef barTintColor_;
  long selected_ = -1;
};

}  // namespace ui
