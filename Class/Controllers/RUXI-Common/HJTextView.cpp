/*
 * Creates a growing text view and applies QVTextView's tool-bar input settings.
 */
#include "Class/Controllers/RUXI-Common/HJTextView.h"

#include "Class/Controllers/RUXI-Common/QVTextView.h"

HJTextView::HJTextView(const ui::Rect& frame) : ui::GrowingTextView(frame) { QVTextView::setUpToolBarInput(*this); }
