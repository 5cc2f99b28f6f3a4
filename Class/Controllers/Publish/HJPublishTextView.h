// HJPublishTextView: a twin of the placeholder text view (QVTPublishTextView;
// both are PublishTextViewBody) made directly on the platform text view (no
// content-height reports, the full edit menu), with the 15-point system font,
// no placeholder offsets, and a content height measured up to 10000 points
// (+ 10). Its inner delegate is set from the start, so the placeholder follows
// the text even before a screen sets its delegate.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Publish/PublishTextViewBody.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TextView.h"

// The inner delegate: the view's hooks first, then the screen's delegate.
class HJPublishTextViewDelegate : public PublishTextViewProxy {};

class HJPublishTextView : public PublishTextViewBody<ui::TextView, HJPublishTextViewDelegate> {
 public:
  HJPublishTextView();
  HJPublishTextView(const ui::Rect& frame, const std::string& placeholder);
  ~HJPublishTextView() override;
  RUXI_CLASS(HJPublishTextView, ui::TextView)

 private:
  void applyDefaults();
};
