// QVPersonNameLabel: a person's name with the verified icon
// ("verified_marker_middle") after the text, or at the view's right end when
// the text is wider than the label. The icon shows only while showVerified.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVPersonNameLabel : public ui::View {
 public:
  // initWithFrame:showVerified: (the icon enabled or not) and initWithFrame:.
  explicit QVPersonNameLabel(const ui::Rect& frame, bool showVerified = true);
  RUXI_CLASS(QVPersonNameLabel, ui::View)

  void setText(const std::string& text);
  std::string text() const;
  void setFont(const ui::FontRef& font);
  ui::FontRef font() const;
  void setLineBreakMode(ui::LineBreakMode mode);
  ui::LineBreakMode lineBreakMode() const;
  void setThemeUIType(const std::string& type);
  bool showVerified() const { return showVerified_; }
  void setShowVerified(bool show);
  void setFrame(const ui::Rect& frame) override;

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& verifiedIconImageView() const { return verifiedIconImageView_; }

 private:
  double iconWidth() const;
  void placeIcon();
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> verifiedIconImageView_;
  bool iconEnabled_ = true;
  bool showVerified_ = false;
};
