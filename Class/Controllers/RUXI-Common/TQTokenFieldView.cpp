/*
 * Stacks a token field above a content view inside a scroll view and keeps both in step as the
 * field grows. The field's frame events drive this: the first moves the content view, the second
 * renews the content size, and a changed content height scrolls down to the field's last line.
 * Offset changes pass through a gate that opens once for each change of the field's own, or while
 * the user scrolls. The field is created in the constructor, so overrides that can run earlier
 * test it for null.
 */
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"

#include "Class/Controllers/RUXI-Common/TQToken.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldDelegate.h"
#include "Platform/Foundation/Format.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

// The view's part as the field's first delegate: it answers as a delegate
// implementing nothing; the host replaces it with its own.
class TQTokenFieldView::FieldDelegate : public TQTokenFieldDelegate {};

TQTokenFieldView::TQTokenFieldView(const ui::Rect& frame) : ui::ScrollView(frame) {
  setBackgroundColor(ui::Color::clearColor());
  setDelaysContentTouches(true);
  setMultipleTouchEnabled(false);
  autoChangeOffset_ = true;

  double w = frame.width();
  tokenField_ = std::make_shared<TQTokenField>(ui::Rect{0, 0, w, 42});
  // The view owns the field, so these actions may hold it plainly.
  tokenField_->addTarget(
      nullptr, "tokenFieldDidBeginEditing:", [this](const fnd::ObjectRef&) { tokenFieldDidBeginEditing(); },
      ui::ControlEvent::EditingDidBegin);
  tokenField_->addTarget(
      nullptr, "tokenFieldDidEndEditing:", [this](const fnd::ObjectRef&) { tokenFieldDidEndEditing(); },
      ui::ControlEvent::EditingDidEnd);
  tokenField_->addTarget(
      nullptr, "tokenFieldTextDidChange:", [this](const fnd::ObjectRef&) { tokenFieldTextDidChange(); },
      ui::ControlEvent::EditingChanged);
  tokenField_->addTarget(
      nullptr, "tokenFieldFrameWillChange:", [this](const fnd::ObjectRef&) { tokenFieldFrameWillChange(); },
      TQTokenField::kFrameWillChange);
  tokenField_->addTarget(
      nullptr, "tokenFieldFrameDidChange:", [this](const fnd::ObjectRef&) { tokenFieldFrameDidChange(); },
      TQTokenField::kFrameDidChange);
  // The internal delegate keeps only a weak reference to its delegate, so the fieldDelegate_
  // member is what keeps this one alive.
  fieldDelegate_ = std::make_shared<FieldDelegate>();
  tokenField_->setDelegate(fieldDelegate_);
  addSubview(tokenField_);

  double fieldBottom = tokenField_->frame().maxY();
  // In a view 480 high the field ends at 42, so the content view starts at 43 with height 437 and
  // ends at 480. updateContentSize then gives 481, one point more than the view.
  contentView_ = std::make_shared<ui::View>(ui::Rect{0, fieldBottom + 1, w, frame.height() - fieldBottom - 1});
  contentView_->setBackgroundColor(ui::Color::clearColor());
  addSubview(contentView_);
  // The content view was added last and would otherwise lie above the field.
  bringSubviewToFront(tokenField_);
  updateContentSize();
}

TQTokenFieldView::~TQTokenFieldView() { setDelegate(nullptr); }

std::vector<std::string> TQTokenFieldView::tokenTitles() const { return tokenField_->tokenTitles(); }

void TQTokenFieldView::showCaret() { tokenField_->setText(NSStringRuXiOriginTools::emptyCharacter()); }
void TQTokenFieldView::hideCaret() { tokenField_->setText(NSStringRuXiOriginTools::hiddenCharacter()); }

// Only nullopt from the delegate falls through to the object's own text; an empty string counts as
// an answer and is returned.
std::string TQTokenFieldView::displayStringForRepresentedObject(const fnd::Value& object) {
  if (auto d = tokenField_->delegate())
    if (auto s = d->tokenFieldDisplayStringForRepresentedObject(*tokenField_, object)) return *s;
  if (object.isString()) return object.string();
  return fnd::format("%@", object);
}

bool TQTokenFieldView::becomeFirstResponder() { return tokenField_->becomeFirstResponder(); }
bool TQTokenFieldView::resignFirstResponder() { return tokenField_->resignFirstResponder(); }

void TQTokenFieldView::updateContentSize() { setContentSize({bounds().width(), contentView_->frame().maxY() + 1}); }

void TQTokenFieldView::setFrame(const ui::Rect& frame) {
  ui::ScrollView::setFrame(frame);
  if (!tokenField_) return;
  // The field's bottom is read before the field gets its new width below, so the content view's
  // height follows the old layout.
  double fieldBottom = tokenField_->frame().maxY();
  ui::Rect c = contentView_->frame();
  contentView_->setFrame({c.x(), c.y(), frame.width(), frame.height() - fieldBottom});
  ui::Rect f = tokenField_->frame();
  tokenField_->setFrame({f.x(), f.y(), frame.width(), f.height()});
  updateContentSize();
  setNeedsLayout();
}

// Runs inside the field's growth animation, so the content view slides along with the field's
// bottom edge. The content size waits for tokenFieldFrameDidChange.
void TQTokenFieldView::tokenFieldFrameWillChange() {
  ui::Rect c = contentView_->frame();
  contentView_->setFrame({c.x(), tokenField_->frame().maxY() + 1, c.width(), c.height()});
}

void TQTokenFieldView::tokenFieldFrameDidChange() {
  autoChangeOffset_ = true;
  updateContentSize();
}

void TQTokenFieldView::tokenFieldTextDidChange() {
  // Opens the gate before the delegate is called, so one offset change that follows from the
  // typing can pass.
  autoChangeOffset_ = true;
  auto d = tokenField_->delegate();
  if (d && d != fieldDelegate_) d->tokenFieldTextDidChange(*tokenField_);
}

void TQTokenFieldView::setContentSize(ui::Size size) {
  double old = contentSize().height;
  ui::ScrollView::setContentSize(size);
  // An unchanged height ends here, so a mere change of width does not scroll.
  if (!tokenField_ || size.height == old) return;
  // With a row height of 38, three lines and a view 100 high, 38 * 3 + 10 - 100 = 24, so the view
  // scrolls down by 24. Zero or less means the lines fit and the offset stays.
  double excess = tokenField_->rowHeight() * tokenField_->numberOfLines() + 10 - bounds().height();
  if (excess > 0) {
    autoChangeOffset_ = true;
    setContentOffset({0, excess});
  }
}

// autoChangeOffset_ is a pass for one change: both setters clear it as they use it. Code that sets
// the offset must set the flag first, or the call does nothing unless the user is dragging or the
// view is still decelerating.
bool TQTokenFieldView::offsetMayChange() const { return autoChangeOffset_ || isDragging() || isDecelerating(); }

void TQTokenFieldView::setContentOffset(ui::Point offset) {
  if (!offsetMayChange()) return;
  autoChangeOffset_ = false;
  ui::ScrollView::setContentOffset(offset);
  setNeedsLayout();
}

void TQTokenFieldView::setContentOffset(ui::Point offset, bool animated) {
  if (!offsetMayChange()) return;
  autoChangeOffset_ = false;
  ui::ScrollView::setContentOffset(offset, animated);
  setNeedsLayout();
}

ui::View* TQTokenFieldView::hitTest(ui::Point p, ui::Event* event) {
  ui::View* hit = ui::ScrollView::hitTest(p, event);
  // A touch on anything but a token drops the selection. A null hit fails the cast too, so a touch
  // that lands on nothing also deselects.
  if (!dynamic_cast<TQToken*>(hit) && tokenField_ && tokenField_->selectedToken()) tokenField_->deselectSelectedToken();
  return hit;
}
