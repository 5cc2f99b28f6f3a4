// QVTPublishTextView: the multi-line text field of the compose screens and the
// profile editor: a grey placeholder label beside it in the same parent
// (shown while the text is empty), a replace operation that goes through the
// delegate's edit filter as typing does, a content height measured from the
// text (at most 1000 + 10), and a caret-following scroll. An inner delegate
// keeps the placeholder in step and forwards every message to the screen's
// delegate (held weakly).
//
// Owners place it with addToSuperView (the label first, the field on top).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/JXTextView.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class Label;
}
class QVTPublishTextView;

// The inner delegate: the view's hooks first, then the screen's delegate.
class QVTPublishTextViewDelegate : public ui::TextViewDelegate {
 public:
  std::shared_ptr<ui::TextViewDelegate> textViewDelegate() const { return textViewDelegate_.lock(); }
  void setTextViewDelegate(const std::shared_ptr<ui::TextViewDelegate>& d) { textViewDelegate_ = d; }

  bool textViewShouldBeginEditing(ui::TextView& view) override;
  void textViewDidBeginEditing(ui::TextView& view) override;
  bool textViewShouldEndEditing(ui::TextView& view) override;
  void textViewDidEndEditing(ui::TextView& view) override;
  bool textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) override;
  void textViewDidChange(ui::TextView& view) override;
  void textViewDidChangeSelection(ui::TextView& view) override;

 private:
  std::weak_ptr<ui::TextViewDelegate> textViewDelegate_;
};

class QVTPublishTextView : public JXTextView {
 public:
  // With the defaults: blue background (owners clear it), the huge font, the
  // text-field colour, the placeholder label, insets (-8, -2, 0, 0).
  QVTPublishTextView();
  QVTPublishTextView(const ui::Rect& frame, const std::string& placeholder);
  // The plain frame initialiser: none of the defaults.
  explicit QVTPublishTextView(const ui::Rect& frame);
  ~QVTPublishTextView() override;
  RUXI_CLASS(QVTPublishTextView, JXTextView)

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const std::shared_ptr<ui::Label>& placeHolderLabel();
  double placeHolderLeftOffset() const { return placeHolderLeftOffset_; }
  void setPlaceHolderLeftOffset(double v) { placeHolderLeftOffset_ = v; }
  double placeHolderTopOffset() const { return placeHolderTopOffset_; }
  void setPlaceHolderTopOffset(double v) { placeHolderTopOffset_ = v; }

  void setFont(ui::FontRef font);
  // A non-empty text hides the placeholder and measures the content; an
  // empty one leaves the placeholder as it is.
  void setText(const std::string& text);
  void addToSuperView(ui::View& view);
  // As if typed: asks the delegate's filter; when it agrees the text changes
  // and textViewDidChange follows. Ranges in UTF-16 units.
  void replaceNSRange(size_t location, size_t length, const std::string& text);
  void setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate);
  // Content size (frame width, h + 10), h the text's height within
  // (width - 10, at most 1000).
  void reSizeContentSizeWithText(const std::string& text);
  // Keeps the caret 20 points above the bottom, or scrolls up to it.
  void reSetContentOffset();

  virtual void adjustTextWhenBeginEditing() {}
  virtual void adjustTextWhenEndEditing() {}
  virtual void adjustTextWhenViewDidChange();

  void layoutSubviews() override;

 private:
  void applyDefaults();
  void placeLabel();
  const std::shared_ptr<QVTPublishTextViewDelegate>& proxy();

  std::string placeholder_;
  std::shared_ptr<ui::Label> placeHolderLabel_;
  double placeHolderLeftOffset_ = 0;
  double placeHolderTopOffset_ = 0;
  std::shared_ptr<QVTPublishTextViewDelegate> proxy_;
};
