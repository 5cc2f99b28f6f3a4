// AlertView: the system alert: a title, a message and buttons (the cancel
// button first when there is one, then the others in order). show() puts it on
// the screen (recorded for tests); pressing a button calls the callback and the
// delegate with the button's index, then dismisses the alert.
//
// Test hook: AlertView::shownAlerts() lists the alerts shown since the last
// resetForTesting() (the latest 100), oldest first; visibleAlerts() those still on screen;
// pressButton(index) presses one as a user would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace ui {

class AlertView;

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
  std::weak_ptr<AlertViewDelegate> delegate_;
  Callback callback_;
};

}  // namespace ui
