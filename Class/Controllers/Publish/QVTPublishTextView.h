// QVTPublishTextView: the multi-line text field of the compose screens and the
// profile editor (PublishTextViewBody on JXTextView, shared with its twin
// HJPublishTextView): a grey placeholder label beside it in the same parent
// (shown while the text is empty, offset as the owner sets), a replace
// operation that goes through the delegate's edit filter as typing does, a
// content height measured from the text (at most 1000 + 10), and a
// caret-following scroll. An inner delegate keeps the placeholder in step and
// forwards every message to the screen's delegate (held weakly).
//
// Owners place it with addToSuperView (the label first, the field on top).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Publish/PublishTextViewBody.h"
#include "Class/Controllers/RUXI-Common/JXTextView.h"
#include "Platform/Foundation/ClassRegistry.h"

// The inner delegate: the view's hooks first, then the screen's delegate.
class QVTPublishTextViewDelegate : public PublishTextViewProxy {};

class QVTPublishTextView : public PublishTextViewBody<JXTextView, QVTPublishTextViewDelegate> {
 public:
  // With the defaults: blue background (owners clear it), the huge font, the
  // text-field colour, the placeholder label, insets (-8, -2, 0, 0).
  QVTPublishTextView();
  QVTPublishTextView(const ui::Rect& frame, const std::string& placeholder);
  // The plain frame initialiser: none of the defaults.
  explicit QVTPublishTextView(const ui::Rect& frame);
  ~QVTPublishTextView() override;
  RUXI_CLASS(QVTPublishTextView, JXTextView)

  double placeHolderLeftOffset() const { return placeHolderLeftOffset_; }
  void setPlaceHolderLeftOffset(double v) { placeHolderLeftOffset_ = v; }
  double placeHolderTopOffset() const { return placeHolderTopOffset_; }
  void setPlaceHolderTopOffset(double v) { placeHolderTopOffset_ = v; }

 private:
  void applyDefaults();
};
