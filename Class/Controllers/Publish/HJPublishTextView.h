// HJPublishTextView: a twin of the placeholder text view made directly on the
// platform text view (no content-height reports, the full edit menu), with
// the 15-point system font, no placeholder offsets, and a content height
// measured up to 10000 points (+ 10).
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TextView.h"

namespace ui {
class Label;
}
class HJPublishTextView;

// The inner delegate: the view's hooks first, then the screen's delegate.
class HJPublishTextViewDelegate : public ui::TextViewDelegate {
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

class HJPublishTextView : public ui::TextView {
 public:
  HJPublishTextView();
  HJPublishTextView(const ui::Rect& frame, const std::string& placeholder);
  ~HJPublishTextView() override;
  RUXI_CLASS(HJPublishTextView, ui::TextView)

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const std::shared_ptr<ui::Label>& placeHolderLabel();
  void setFont(ui::FontRef font);
  void setText(const std::string& text);
  void addToSuperView(ui::View& view);
  void replaceNSRange(size_t location, size_t length, const std::string& text);
  void setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate);
  // Content size (frame width, h + 10), h the text's height within
  // (width - 10, at most 10000).
  void reSizeContentSizeWithText(const std::string& text);
  void reSetContentOffset();

  virtual void adjustTextWhenBeginEditing() {}
  virtual void adjustTextWhenEndEditing() {}
  virtual void adjustTextWhenViewDidChange();

  void layoutSubviews() override;

 private:
  void applyDefaults();
  void placeLabel();
  std::string placeholder_;
  std::shared_ptr<ui::Label> placeHolderLabel_;
  std::shared_ptr<HJPublishTextViewDelegate> proxy_;
};
