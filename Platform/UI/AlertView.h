// AlertView: the system alert: a title, a message and buttons (the cancel
// button first when there is one, then the others in order). show() puts it on
// the screen (recorded for tests); pressing a button calls the callback and the
// delegate with the button's index, then dismisses the alert.
//
// Test hook: AlertView::shownAlerts() lists the alerts shown since the last
// resetForTesting() (the latest 100), oldest first; visibleAlerts() those still on screen;
// pressButton(index) presses one as a user would.
//
// A text-input style gives the alert one text field (textFieldAtIndex(0)),
// kept for the alert's life; the alert is not drawn, so the field stays out
// of any window and is typed into through its editing calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace ui {

class AlertView;
class TextField;

enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2 };

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate();
  virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, int index) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {}
  virtual void alertViewCancel(AlertView& alert) {}
  virtual void willPresentAlertView(AlertView& alert) {}
  virtual void didPresentAlertView(AlertView& alert) {}
};

class AlertView : public fnd::Object {
 public:
  using Callback = std::function<void(AlertView& alert, int buttonIndex)>;

  AlertView(std::string title, std::string message, std::string cancelButtonTitle = {},
            std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<AlertView> make(std::string title, std::string message, std::string cancelButtonTitle = {},
                                         std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& message() const { return message_; }
  void setMessage(std::string m) { message_ = std::move(m); }
  // Index of the cancel button, -1 when there is none.
  int cancelButtonIndex() const { return cancelIndex_; }
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  const std::vector<std::string>& buttonTitles() const { return buttons_; }
  std::string buttonTitleAtIndex(int index) const;
  int addButtonWithTitle(std::string title);
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  bool isVisible() const { return visible_; }
  AlertViewStyle alertViewStyle() const { return style_; }
  // A text-input style makes the field (kept when the style changes again).
  void setAlertViewStyle(AlertViewStyle style);
  // The field at the index (0) of a text-input style, else nil.
  std::shared_ptr<TextField> textFieldAtIndex(int index) const;

  // Held weakly.
  void setDelegate(const std::shared_ptr<AlertViewDelegate>& d) { delegate_ = d; }
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  // Called with the pressed index (before the delegate).
  void setCallback(Callback cb) { callback_ = std::move(cb); }

  // Shows the alert; the alert stays alive while it is on screen.
  void show();
  // Presses a button as the user would: callback, delegate, dismissal.
  void pressButton(int index);
  // Dismisses without the clicked callbacks (the dismiss callbacks still run).
  void dismissWithClickedButtonIndex(int index, bool animated);

  std::string className() const override { return "UIAlertView"; }

  // ---- Test hooks ------------------------------------------------------------
  static std::vector<std::shared_ptr<AlertView>> shownAlerts();
  static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
  // The top-most alert on screen, or nil.
  static std::shared_ptr<AlertView> topMostAlert();
  static void resetForTesting();

 private:
  std::string title_;
  std::string message_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  long tag_ = 0;
  bool visible_ = false;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::shared_ptr<TextField> textField_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  Callback callback_;
};

}  // namespace ui
