// TQTokenFieldView: a scroll view hosting a token field at its top and a free
// content view below it; it keeps the field's growing height and the caret
// line in view. Offsets set by anything but the field's own changes or the
// user's drag (for example the platform scrolling the first responder into
// view) are ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/ScrollView.h"

class TQTokenField;

class TQTokenFieldView : public ui::ScrollView {
 public:
  explicit TQTokenFieldView(const ui::Rect& frame);
  ~TQTokenFieldView() override;

  const std::shared_ptr<TQTokenField>& tokenField() const { return tokenField_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  std::vector<std::string> tokenTitles() const;
  void showCaret();
  void hideCaret();
  // The field delegate's answer when it has one, else the object's text.
  std::string displayStringForRepresentedObject(const fnd::Value& object);
  void updateContentSize();

  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void setFrame(const ui::Rect& frame) override;
  void setContentSize(ui::Size size) override;
  void setContentOffset(ui::Point offset) override;
  void setContentOffset(ui::Point offset, bool animated) override;
  ui::View* hitTest(ui::Point p, ui::Event* event) override;

  // Targets of the field's events.
  void tokenFieldDidBeginEditing() {}
  void tokenFieldDidEndEditing() {}
  void tokenFieldTextDidChange();
  void tokenFieldFrameWillChange();
  void tokenFieldFrameDidChange();

  RUXI_CLASS(TQTokenFieldView, ui::ScrollView)

 private:
  class FieldDelegate;
  bool offsetMayChange() const;
  std::shared_ptr<TQTokenField> tokenField_;
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  bool autoChangeOffset_ = false;
};
