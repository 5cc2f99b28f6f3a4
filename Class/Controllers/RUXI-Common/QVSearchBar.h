// QVSearchBar: the main screens' flat search bar: no background band, and the
// cancel button of every search bar titled in the brand red (light grey when
// disabled) in the 17-point font, set again by each new bar for the whole
// program.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/SearchBar.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVSearchBar : public ui::SearchBar {
 public:
  explicit QVSearchBar(const ui::Rect& frame);
  RUXI_CLASS(QVSearchBar, ui::SearchBar)

  // Stored only: the bar keeps no reference to its field.
  const ui::ColorRef& textFieldBackgroundColor() const { return textFieldBackgroundColor_; }
  void setTextFieldBackgroundColor(ui::ColorRef c);
  void setButtonEnabled(bool enabled);
  void setButtonTitle(const std::string& title);
  // Removes the first background band among the content's subviews.
  void removeBackgroundView();
  // The subviews of the bar's content view (its first subview).
  std::vector<std::shared_ptr<ui::View>> mySubViews() const;

 private:
  ui::ColorRef textFieldBackgroundColor_;
};
