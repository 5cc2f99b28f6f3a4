// QVGreyStyleTextField: a view holding an optional prefix label ("+86") and a
// borderless text field, with a maximum length, a digits-only mode and the
// mainland mobile-number mode (11 digits, the first one "1"). In digit mode
// every keystroke tells the delegate, with the text from before the edit,
// whether the input has reached its full length.
//
// The mobile-number mode takes ASCII digits only: full-width digits are
// entered as their ASCII forms and digits of other scripts are refused, so the
// number the screen sends is plain ASCII.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class TextField;
class Label;
class ImageView;
}  // namespace ui

class QVGreyStyleTextFieldDelegate {
 public:
  virtual ~QVGreyStyleTextFieldDelegate() = default;
  virtual void textFieldTextDidChangedIsValid(const std::string& text, bool isValid) {}
};

class QVGreyStyleTextField : public ui::View {
 public:
  explicit QVGreyStyleTextField(const ui::Rect& frame);
  QVGreyStyleTextField(const ui::Rect& frame, const std::optional<std::string>& prefixString);
  ~QVGreyStyleTextField() override;

  std::shared_ptr<QVGreyStyleTextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVGreyStyleTextFieldDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::Label>& prefixLabel() const { return prefixLabel_; }
  // Optional views the owner may set; the field never makes them.
  const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<ui::ImageView> v) { backgroundView_ = std::move(v); }
  const std::shared_ptr<ui::ImageView>& seperator() const { return seperator_; }
  void setSeperator(std::shared_ptr<ui::ImageView> v) { seperator_ = std::move(v); }

  const std::optional<std::string>& prefix() const { return prefix_; }
  void setPrefix(const std::optional<std::string>& prefix);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::optional<std::string>& placeholder);
  int64_t maxLength() const { return maxLength_; }
  void setMaxLength(int64_t m) { maxLength_ = m; }
  bool numbersOnly() const { return numbersOnly_; }
  void setNumbersOnly(bool n);
  bool chinaMobileNumberOnly() const { return chinaMobileNumberOnly_; }
  // Also digit mode, and a maximum of 11 (20 when turned off).
  void setChinaMobileNumberOnly(bool c);
  bool showSeperator() const { return showSeperator_; }
  void setShowSeperator(bool s);

  std::string text() const;
  void setText(const std::string& text);
  bool becomeFirstResponder() override;

  // The edit rule (the inner field's should-change answer).
  bool shouldChangeCharactersInRange(size_t location, size_t length, const std::string& replacement);

  // Every character a decimal digit of any script (the empty string too).
  static bool isNumber(const std::string& s);
  // Exactly 11 characters, all digits.
  static bool isChinaMobileNumber(const std::string& s);

  RUXI_CLASS(QVGreyStyleTextField, ui::View)

 private:
  class Inner;
  void initProperties();
  void initSubViews(const std::optional<std::string>& prefixString);
  std::weak_ptr<QVGreyStyleTextFieldDelegate> delegate_;
  std::shared_ptr<Inner> inner_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::Label> prefixLabel_;
  std::shared_ptr<ui::ImageView> backgroundView_;
  std::shared_ptr<ui::ImageView> seperator_;
  std::optional<std::string> prefix_;
  std::optional<std::string> placeholder_;
  int64_t maxLength_ = 20;
  bool numbersOnly_ = false;
  bool chinaMobileNumberOnly_ = false;
  bool showSeperator_ = false;
};
