#include "Class/Controllers/Publish/HJPublishTextView.h"

#include "Platform/UI/Font.h"

namespace {
// Measured heights stop here.
constexpr double kContentHeightLimit = 10000;
}  // namespace

HJPublishTextView::HJPublishTextView() : PublishTextViewBody(ui::Rect{}, kContentHeightLimit) { applyDefaults(); }

HJPublishTextView::HJPublishTextView(const ui::Rect& frame, const std::string& placeholder)
    : PublishTextViewBody(frame, kContentHeightLimit) {
  setPlaceholder(placeholder);
  applyDefaults();
}

HJPublishTextView::~HJPublishTextView() = default;

void HJPublishTextView::applyDefaults() {
  PublishTextViewBody::applyDefaults(ui::Font::systemFont(15));
  // The placeholder follows the text even before a screen sets its delegate.
  setDelegate(nullptr);
}
