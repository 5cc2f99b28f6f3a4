// QVRecommendAlertView: the dialog in which a channel's editor adds an optional
// recommendation text to a post. It covers the screen (black at half opacity)
// with a panel above the keyboard: the input over a placeholder hint, then
// "放弃" and "推荐". The text is held to 40 bytes in GB18030 (20 Chinese
// characters or 40 Latin letters): committed text beyond that is cut back with
// the toast "字数超出限制", while an input method's composing text may pass the
// limit until it is committed. "推荐" hands the delegate the text trimmed of
// white space and line ends (it may be empty). The owner removes the dialog.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class TextView;
}  // namespace ui

class QVRecommendAlertViewDelegate {
 public:
  virtual ~QVRecommendAlertViewDelegate() = default;
  virtual void qvRecommendAlertViewCancelButtonPressed() {}
  virtual void qvRecommendAlertViewCommendButtonPressedWithTextViewText(const std::string& text) {}
};

class QVRecommendAlertView : public ui::View {
 public:
  // The most bytes the text may take in GB18030.
  static constexpr size_t kMaxTextBytes = 40;
  static constexpr const char* kTooLongMessage = "字数超出限制";

  // The owner passes the main screen's bounds. The input takes the focus.
  explicit QVRecommendAlertView(const ui::Rect& frame);
  ~QVRecommendAlertView() override;
  RUXI_CLASS(QVRecommendAlertView, ui::View)

  // Bytes of the text in GB18030.
  static size_t textByteLength(const std::string& text);
  // The longest prefix of the text, cut between characters, that takes at
  // most maxBytes in GB18030.
  static std::string textCutToBytes(const std::string& text, size_t maxBytes);

  std::shared_ptr<QVRecommendAlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVRecommendAlertViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::View>& panelView() const { return panel_; }
  const std::shared_ptr<ui::TextView>& backTextView() const { return backTextView_; }
  const std::shared_ptr<ui::TextView>& frontTextView() const { return frontTextView_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::Button>& commendButton() const { return commendButton_; }
  // The input's selection just before the latest change.
  ui::TextRange lastRange() const { return lastRange_; }

  void cancelButtonPressed(const fnd::ObjectRef& sender);
  void commendButtonPressed(const fnd::ObjectRef& sender);

 private:
  class InputDelegate;
  bool inputShouldChange(ui::TextRange range, const std::string& replacement);
  void inputDidChange();
  bool isComposing() const;

  std::weak_ptr<QVRecommendAlertViewDelegate> delegate_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::TextView> backTextView_;
  std::shared_ptr<ui::TextView> frontTextView_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> commendButton_;
  std::shared_ptr<InputDelegate> inputDelegate_;
  fnd::NotificationCenter::Token textChangeToken_;
  ui::TextRange lastRange_;
};
