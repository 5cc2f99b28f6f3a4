// TQTokenFieldInternalDelegate: the token field's own text-field delegate. It
// implements the keystroke rules (backspace selects then removes the last
// token, a tokenizing character or return makes tokens, return allows at most
// 20 characters) and passes every other text-field message on to the field's
// delegate.
#pragma once

#include <memory>

#include "Platform/UI/TextField.h"

class TQTokenField;
class TQTokenFieldDelegate;

class TQTokenFieldInternalDelegate : public ui::TextFieldDelegate {
 public:
  explicit TQTokenFieldInternalDelegate(TQTokenField* field) : tokenField_(field) {}
  // The field that owns this delegate (cleared when the field goes).
  TQTokenField* tokenField() const { return tokenField_; }
  void detach() { tokenField_ = nullptr; }
  std::shared_ptr<TQTokenFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TQTokenFieldDelegate>& d) { delegate_ = d; }

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  bool textFieldShouldEndEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textFieldShouldClear(ui::TextField& field) override;
  bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                              const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 private:
  TQTokenField* tokenField_;
  std::weak_ptr<TQTokenFieldDelegate> delegate_;
};
