#include "Class/Controllers/RUXI-Common/HJTextView.h"

#include "Platform/UI/PlaceholderTextView.h"

HJTextView::HJTextView(const ui::Rect& frame) : ui::GrowingTextView(frame) {
  setBackgroundColor(ui::Color::clearColor());
  setEnablesReturnKeyAutomatically(true);
  setReturnKeyType(ui::ReturnKeyType::Default);
  setScrollable(false);
  setContentInset({0, 5, 0, 5});
  internalTextView()->setScrollIndicatorInsets({5, 0, 5, 0});
}
