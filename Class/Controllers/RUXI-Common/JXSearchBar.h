// JXSearchBar: the second family's flat search bar: white, no background band,
// and a field whose text colour, background, border and corner radius are
// settable (each applied to the field found at that moment). Each new bar sets
// the disabled look of every search bar's cancel button (light grey, 19-point
// font) for the whole program.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/SearchBar.h"
#include "Platform/Foundation/ClassRegistry.h"

class JXSearchBar : public ui::SearchBar {
 public:
  explicit JXSearchBar(const ui::Rect& frame);
  RUXI_CLASS(JXSearchBar, ui::SearchBar)

  // The first text field among the content's subviews (the one found before
  // when none is found now).
  std::shared_ptr<ui::TextField> textField();
  // The first button among the content's subviews; the content view itself
  // when that is a button.
  std::shared_ptr<ui::Button> cancalButton();

  void setTextFieldTextColor(ui::ColorRef c);
  void setTextFieldBackgroundColor(ui::ColorRef c);
  void setTextFieldBorderColor(ui::ColorRef c);
  void setTextFieldBorderWidth(double w);
  void setTextFieldcornerRadius(double r);
  const ui::ColorRef& textFieldTextColor() const { return textColor_; }
  const ui::ColorRef& textFieldBackgroundColor() const { return backgroundColor_; }
  const ui::ColorRef& textFieldBorderColor() const { return borderColor_; }
  double textFieldBorderWidth() const { return borderWidth_; }
  double textFieldcornerRadius() const { return cornerRadius_; }
  // The cancel button's tint and normal title colour (not kept).
  void setCancalButtonTintColor(const ui::ColorRef& c);
  void setButtonTitle(const std::string& title);
  void setButtonEnabled(bool enabled);
  void removeBackgroundView();
  std::vector<std::shared_ptr<ui::View>> mySubViews() const;

 private:
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::Button> cancalButton_;
  ui::ColorRef textColor_;
  ui::ColorRef backgroundColor_;
  ui::ColorRef borderColor_;
  double borderWidth_ = 0;
  double cornerRadius_ = 0;
};
