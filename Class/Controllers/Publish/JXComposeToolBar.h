// JXComposeToolBar: the one-line compose bar that sits above the keyboard: a
// growing text field (one to three lines) on the left and, at the right, the
// button that switches between the system keyboard (input type 1) and the
// emoji keyboard (input type 2); its icon always shows the input it leads to.
// The bar grows upward as the text wraps (its bottom edge stays), refuses a
// space typed into a field without content, and turns the return key into a
// send request to its delegate instead of a line break. Which keyboard shows,
// and what sending means, is the host's business.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

namespace ui {
class Button;
}
class QVTextView;

class JXComposeToolBarDelegate {
 public:
  virtual ~JXComposeToolBarDelegate() = default;
  // The return (Send) key was pressed.
  virtual void jxComposeToolBarDelegateReturnOperation() {}
  // The switch button changed the input: 1 the system keyboard, 2 the emoji keyboard.
  virtual void jxComposeToolBarDelegateChangeComposeInputType(unsigned long type) {}
};

class JXComposeToolBar : public ui::ImageView {
 public:
  static constexpr unsigned long kInputTypeText = 1;
  static constexpr unsigned long kInputTypeEmoji = 2;
  static constexpr const char* kEmojiIconType = "|Root|CustomKeyboard|EmojiIconButton";
  static constexpr const char* kKeyboardIconType = "|Root|CustomKeyboard|KeyboardIconButton";

  explicit JXComposeToolBar(const ui::Rect& frame);
  ~JXComposeToolBar() override;
  RUXI_CLASS(JXComposeToolBar, ui::ImageView)

  std::shared_ptr<JXComposeToolBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<JXComposeToolBarDelegate>& d) { delegate_ = d; }
  // 0 until the first change.
  unsigned long inputType() const { return inputType_; }
  void setInputType(unsigned long t) { inputType_ = t; }
  const std::shared_ptr<ui::ImageView>& textBg() const { return textBg_; }
  const std::shared_ptr<QVTextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::ImageView>& textViewLayerView() const { return textViewLayerView_; }
  const std::shared_ptr<ui::Button>& switchKeyboardButton() const { return switchKeyboardButton_; }
  // The bar's height for typing: its height when made, then after each growth.
  double toolbarHeightWhenTypeText() const { return toolbarHeightWhenTypeText_; }

  // The switch button's two actions.
  void stikerButtonPressed(const fnd::ObjectRef& sender);
  void textButtonPressed(const fnd::ObjectRef& sender);
  // The icon (and action) of the input the button leads to: 2 the emoji
  // keyboard, 1 the system keyboard; any other value changes nothing.
  void adjustSwitchButtonWithType(unsigned long type);
  // Ends editing of the text view when it is editing.
  bool resignFirstResponder() override;

 private:
  class TextDelegate;
  friend class TextDelegate;
  bool textShouldBeginEditing();
  bool textShouldChange(const std::string& replacement);
  void textWillChangeHeight(double height);

  std::weak_ptr<JXComposeToolBarDelegate> delegate_;
  unsigned long inputType_ = 0;
  std::shared_ptr<ui::ImageView> textBg_;
  std::shared_ptr<QVTextView> textView_;
  std::shared_ptr<ui::ImageView> textViewLayerView_;
  std::shared_ptr<ui::Button> switchKeyboardButton_;
  std::shared_ptr<TextDelegate> textDelegate_;
  double toolbarHeightWhenTypeText_ = 0;
};
