/*
 * Restyles the platform search bar by walking its view tree. Construction strips the background
 * first and then applies the shared title look; the button setters can be called at any time
 * later. Both kinds of work go through mySubViews, so they reach only direct children of the bar's
 * first subview.
 */
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"

#include "Platform/UI/BarItemAppearance.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {
void qvSearchBarAppearance() {
  ui::TextAttributes normal;
  normal.foregroundColor = UIColorRUXI::ruxiRedColor();
  normal.shadow = ui::TextShadow{ui::Color::clearColor(), {0, 0}, 0};
  normal.font = UIFontRUXI::ruxiFontHuge();
  ui::BarItemAppearance::setTitleTextAttributes("UISearchBar", ui::ControlState::Normal, normal);
  // Copied from the normal look, so font and shadow stay the same and only the colour differs.
  ui::TextAttributes disabled = normal;
  disabled.foregroundColor = ui::Color::lightGrayColor();
  ui::BarItemAppearance::setTitleTextAttributes("UISearchBar", ui::ControlState::Disabled, disabled);
}
}  // namespace

QVSearchBar::QVSearchBar(const ui::Rect& frame) : ui::SearchBar(frame) {
  removeBackgroundView();
  qvSearchBarAppearance();
}

void QVSearchBar::setTextFieldBackgroundColor(ui::ColorRef c) {
  if (c != textFieldBackgroundColor_) textFieldBackgroundColor_ = std::move(c);
}

std::vector<std::shared_ptr<ui::View>> QVSearchBar::mySubViews() const {
  // Guards front(), which is undefined on an empty list.
  if (subviews().empty()) return {};
  return subviews().front()->subviews();
}

// Applies to every button found at that level, and does nothing when there is none.
void QVSearchBar::setButtonEnabled(bool enabled) {
  for (const auto& v : mySubViews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) b->setEnabled(enabled);
}

void QVSearchBar::setButtonTitle(const std::string& title) {
  for (const auto& v : mySubViews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) b->setTitle(title, ui::ControlState::Normal);
}

void QVSearchBar::removeBackgroundView() {
  for (const auto& v : mySubViews()) {
    if (std::dynamic_pointer_cast<ui::SearchBarBackground>(v)) {
      v->removeFromSuperview();
      return;
    }
  }
}
