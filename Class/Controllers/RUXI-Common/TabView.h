// TabView: one tab of a tab strip: a centred title (with an optional icon above
// it), a separator line at its right edge unless hidden, and, while selected,
// the indicator of the strip's style (a bottom line, a half-disc, or a thick
// line under the title). Selected titles are bold red, others regular dark
// grey; white titles stay white.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TabView : public ui::View {
 public:
  explicit TabView(const ui::Rect& frame, ui::FontRef font = nullptr, const std::string& imageName = "",
                   bool white = false);
  RUXI_CLASS(TabView, ui::View)

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  const ui::FontRef& font() const { return font_; }
  void setFont(const ui::FontRef& font);
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::string& imageName() const { return imageName_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const ui::ColorRef& indicatorColor() const { return indicatorColor_; }
  void setIndicatorColor(ui::ColorRef c) { indicatorColor_ = std::move(c); }
  bool whiteTitle() const { return whiteTitle_; }
  unsigned displayOption() const { return displayOption_; }
  void setDisplayOption(unsigned o) { displayOption_ = o; }
  bool hideSeperator() const { return hideSeperator_; }
  void setHideSeperator(bool h) { hideSeperator_ = h; }

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  std::string title_;
  std::shared_ptr<ui::Label> label_;
  ui::FontRef font_;
  std::string imageName_;
  std::shared_ptr<ui::ImageView> imageView_;
  bool selected_ = false;
  ui::ColorRef indicatorColor_;
  bool whiteTitle_ = false;
  unsigned displayOption_ = 0;
  bool hideSeperator_ = false;
};
