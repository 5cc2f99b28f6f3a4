/*
 * Applies one fixed set of input settings from the constructor through a static method, which lets
 * growing text views of other classes share them.
 */
#include "Class/Controllers/RUXI-Common/QVTextView.h"

#include "Platform/UI/PlaceholderTextView.h"

QVTextView::QVTextView(const ui::Rect& frame) : ui::GrowingTextView(frame) { setUpToolBarInput(*this); }

void QVTextView::setUpToolBarInput(ui::GrowingTextView& view) {
  view.setBackgroundColor(ui::Color::clearColor());
  view.setEnablesReturnKeyAutomatically(true);
  view.setReturnKeyType(ui::ReturnKeyType::Default);
  view.setScrollable(false);
  view.setContentInset({0, 5, 0, 5});
  view.internalTextView()->setScrollIndicatorInsets({5, 0, 5, 0});
}
