/*
 * Narrows two text view behaviours, calling the base class first in both.
 */
#include "Class/Controllers/RUXI-Common/JXTextView.h"

void JXTextView::setContentSize(ui::Size size) {
  // Taken before the base call; the comparison then uses the size the base kept, not the argument.
  double oldHeight = contentSize().height;
  ui::TextView::setContentSize(size);
  if (contentSize().height == oldHeight) return;
  if (auto d = qvdelegate()) d->textViewDidChangeContentSize(*this, contentSize());
}

bool JXTextView::canPerformAction(const std::string& action) const {
  if (!ui::TextView::canPerformAction(action)) return false;
  for (const char* allowed : {ui::EditAction::Cut, ui::EditAction::Copy, ui::EditAction::Paste, ui::EditAction::Select,
                              ui::EditAction::SelectAll})
    if (action == allowed) return true;
  return false;
}
