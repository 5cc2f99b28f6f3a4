/*
 * Stacks a themed frame picture and a transparent search bar, both filling the view's bounds, and
 * sets their colours once, in the constructor.
 */
#include "Class/Controllers/Discovery/QVSearchView.h"

#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSearchView::QVSearchView(const ui::Rect& frame, long style) : ui::View(frame), style_(style) {
  setBackgroundColor(ui::Color::clearColor());
  // Any value other than kStyleDark gets the light look, though style() still returns the value
  // passed in.
  const bool dark = style == kStyleDark;
  frameImageView_ = std::make_shared<ui::ImageView>(bounds());
  UIImageViewTheme::setThemeUIType(
      *frameImageView_, dark ? "|Root|CommonView|SearchFrameDarkImage" : "|Root|CommonView|SearchFrameLightImage");
  // Set again after theming, so the picture fills the view whatever size the theme may have given
  // it.
  frameImageView_->setFrame(bounds());
  frameImageView_->setUserInteractionEnabled(false);
  addSubview(frameImageView_);

  searchBar_ = std::make_shared<QVSearchBar>(bounds());
  searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
  searchBar_->setBackgroundColor(ui::Color::clearColor());
  const auto& field = searchBar_->searchField();
  field->setBorderStyle(ui::TextBorderStyle::None);
  field->setBackgroundColor(ui::Color::clearColor());
  field->setTextColor(dark ? ui::Color::whiteColor() : ui::Color::darkGrayColor());
  field->setPlaceholderColor(dark ? ui::Color::gray(1, 0.6) : ui::Color::lightGrayColor());
  // Added after the picture, so the bar lies above it and its text stays visible.
  addSubview(searchBar_);
}
