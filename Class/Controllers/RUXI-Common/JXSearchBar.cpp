/*
 * Restyles a search bar by reaching into its view tree. mySubViews lists the children of the bar's
 * first subview, and the lookups pick the text field, button or background out of that list by
 * dynamic type. The field setters skip a value equal to the one kept, then keep the new one and
 * apply it to the field found at that moment.
 */
#include "Class/Controllers/RUXI-Common/JXSearchBar.h"

#include "Platform/UI/BarItemAppearance.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Theme/UIFont+JX.h"

JXSearchBar::JXSearchBar(const ui::Rect& frame) : ui::SearchBar(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  removeBackgroundView();
  ui::TextAttributes disabled;
  disabled.foregroundColor = ui::Color::lightGrayColor();
  disabled.shadow = ui::TextShadow{ui::Color::clearColor(), {0, 0}, 0};
  disabled.font = UIFontJX::JXFontHuge();
  ui::BarItemAppearance::setTitleTextAttributes("UISearchBar", ui::ControlState::Disabled, disabled);
}

// The list comes back by value, so callers can remove a view while looping over it; a bar with no
// subviews gives an empty list.
std::vector<std::shared_ptr<ui::View>> JXSearchBar::mySubViews() const {
  if (subviews().empty()) return {};
  return subviews().front()->subviews();
}

std::shared_ptr<ui::TextField> JXSearchBar::textField() {
  for (const auto& v : mySubViews()) {
    if (auto f = std::dynamic_pointer_cast<ui::TextField>(v)) {
      textField_ = f;
      break;
    }
  }
  return textField_;
}

std::shared_ptr<ui::Button> JXSearchBar::cancalButton() {
  for (const auto& v : mySubViews()) {
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) {
      cancalButton_ = b;
      break;
    }
  }
  // Checked after the loop, so a first subview that is itself a button wins over a button found
  // among its children.
  if (!subviews().empty())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(subviews().front())) cancalButton_ = b;
  return cancalButton_;
}

void JXSearchBar::setTextFieldTextColor(ui::ColorRef c) {
  if (c == textColor_) return;
  textColor_ = c;
  if (auto f = textField()) f->setTextColor(c);
}

void JXSearchBar::setTextFieldBackgroundColor(ui::ColorRef c) {
  if (c == backgroundColor_) return;
  backgroundColor_ = c;
  if (auto f = textField()) f->setBackgroundColor(c);
}

void JXSearchBar::setTextFieldBorderColor(ui::ColorRef c) {
  if (c == borderColor_) return;
  borderColor_ = c;
  if (auto f = textField()) f->layer().setBorderColor(c);
}

void JXSearchBar::setTextFieldBorderWidth(double w) {
  if (w == borderWidth_) return;
  borderWidth_ = w;
  if (auto f = textField()) f->layer().setBorderWidth(w);
}

void JXSearchBar::setTextFieldcornerRadius(double r) {
  if (r == cornerRadius_) return;
  cornerRadius_ = r;
  if (auto f = textField()) f->layer().setCornerRadius(r);
}

void JXSearchBar::setCancalButtonTintColor(const ui::ColorRef& c) {
  auto b = cancalButton();
  if (!b) return;
  b->setTintColor(c);
  b->setTitleColor(c, ui::ControlState::Normal);
}

void JXSearchBar::setButtonTitle(const std::string& title) {
  if (auto b = cancalButton()) b->setTitle(title, ui::ControlState::Normal);
}

void JXSearchBar::setButtonEnabled(bool enabled) {
  // Goes to all buttons among the children, not just the first, and leaves out the first subview
  // itself, which cancalButton also considers.
  for (const auto& v : mySubViews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) b->setEnabled(enabled);
}

void JXSearchBar::removeBackgroundView() {
  for (const auto& v : mySubViews()) {
    if (std::dynamic_pointer_cast<ui::SearchBarBackground>(v)) {
      // Returning right after the removal means only the first background view found goes.
      v->removeFromSuperview();
      return;
    }
  }
}
