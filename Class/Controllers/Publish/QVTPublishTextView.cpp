/*
 * Ties the shared text-view body to a measuring limit of 1000 and, in two of its three
 * constructors, to a default look.
 */
#include "Class/Controllers/Publish/QVTPublishTextView.h"

#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {
// Measured heights stop here.
constexpr double kContentHeightLimit = 1000;
}  // namespace

QVTPublishTextView::QVTPublishTextView() : PublishTextViewBody(ui::Rect{}, kContentHeightLimit) { applyDefaults(); }

QVTPublishTextView::QVTPublishTextView(const ui::Rect& frame, const std::string& placeholder)
    : PublishTextViewBody(frame, kContentHeightLimit) {
  setPlaceholder(placeholder);
  applyDefaults();
}

QVTPublishTextView::QVTPublishTextView(const ui::Rect& frame) : PublishTextViewBody(frame, kContentHeightLimit) {}

QVTPublishTextView::~QVTPublishTextView() = default;

// The body takes its font as an argument; this overload supplies the huge theme font for both
// constructors that call it.
void QVTPublishTextView::applyDefaults() { PublishTextViewBody::applyDefaults(UIFontRUXI::ruxiFontHuge()); }
