// PublishTextViewBody: the placeholder text view that QVTPublishTextView (on
// JXTextView) and its twin HJPublishTextView (on the platform text view) share,
// over the text view each keeps (Base):
//   - a grey placeholder label beside the view in the same parent, shown while
//     the text is empty, at (left + 2 + left offset, top + top offset), as wide
//     as the view and one line of the font high; the offsets stay 0 unless the
//     twin offers them;
//   - setText of a non-empty text hides the placeholder and measures the
//     content: (frame width, h + 10), h the text's height within (width - 10,
//     at most the twin's limit);
//   - replaceNSRange goes through the delegate's edit filter as typing does;
//   - a caret-following scroll (20 points above the bottom), left alone while
//     the view is not laid out;
//   - the inner delegate (Proxy, a PublishTextViewProxy made on first use and
//     kept for the view's life) calls the view's hooks first, then forwards
//     every message to the screen's delegate (held weakly).
//
// Owners place it with addToSuperView (the label first, the field on top).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Font.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/TextView.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// What the inner delegate calls on its view before forwarding.
class PublishTextHooks {
 public:
  virtual ~PublishTextHooks() = default;
  virtual void adjustTextWhenBeginEditing() {}
  virtual void adjustTextWhenEndEditing() {}
  virtual void adjustTextWhenViewDidChange() = 0;
};

// The inner delegate: the view's hooks first, then the screen's delegate.
class PublishTextViewProxy : public ui::TextViewDelegate {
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

template <class Base, class Proxy>
class PublishTextViewBody : public Base, public PublishTextHooks {
 public:
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const std::shared_ptr<ui::Label>& placeHolderLabel();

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
  // (width - 10, at most the twin's limit).
  void reSizeContentSizeWithText(const std::string& text);
  // Keeps the caret 20 points above the bottom, or scrolls up to it.
  void reSetContentOffset();

  void adjustTextWhenViewDidChange() override;
  void layoutSubviews() override;

 protected:
  PublishTextViewBody(const ui::Rect& frame, double contentHeightLimit);
  // The defaults of the twins' init and initWithFrame:placeholder: with the
  // twin's font: blue background (owners clear it), the text-field colour,
  // the grey placeholder, insets (-8, -2, 0, 0), scrolling, no correction.
  void applyDefaults(ui::FontRef font);
  const std::shared_ptr<Proxy>& proxy();

  double placeHolderLeftOffset_ = 0;
  double placeHolderTopOffset_ = 0;

 private:
  void placeLabel();

  double contentHeightLimit_;
  std::string placeholder_;
  std::shared_ptr<ui::Label> placeHolderLabel_;
  std::shared_ptr<Proxy> proxy_;
};
