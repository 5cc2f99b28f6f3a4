// AlertView: the system alert: a title, a message and buttons (the cancel
// button first when there is one, then the others in order). show() puts it on
// the screen; pressing a button calls the callback and the delegate with the
// button's index, then dismisses the alert.
//
// Drawing: while it shows, the alert is drawn in the key window, over
// everything the window held when it came: the whole window dimmed, and in
// the middle (above the keyboard when the keyboard shows) a white rounded box
// with the title, the message, the text field of a text-input style and the
// buttons. One button spans the box; two sit side by side (the cancel button
// on the left); three or more are stacked with the cancel button last. The
// cancel button's title is bold. The alert is modal: a touch outside its
// buttons and field does nothing. A tap on a button presses it; the return
// key presses the default button (defaultButtonIndex), from the field of a
// text-input style too; the escape key presses the cancel button (an alert
// without one stays). While it shows the alert holds the keyboard focus and
// gives it back, on dismissal, to the responder that had it (when that one
// is still in a window and nothing else took the focus meanwhile). With no
// key window the alert is not drawn (it still shows and answers).
//
// Test hook: AlertView::shownAlerts() lists the alerts shown since the last
// resetForTesting() (the latest 100), oldest first; visibleAlerts() those still on screen;
// pressButton(index) presses one as a user would.
//
// A text-input style gives the alert one text field (textFieldAtIndex(0)),
// kept for the alert's life; it is drawn in the box and has the keyboard
// while the alert shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace ui {

class AlertView;
class Button;
class TextField;
class View;
class Window;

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

  // The button the return key presses: the first button that is not the
  // cancel button, else the cancel button (-1 when there are no buttons).
  int defaultButtonIndex() const;
  // The escape key in a window: the top-most alert drawn in it presses its
  // cancel button. False when no alert there has one (the key does nothing).
  static bool answerEscapeKey(const Window& window);

  // ---- What is drawn (nil / empty while the alert is not drawn) ----------------
  // The dimmed layer over the whole window, holding the box.
  const std::shared_ptr<View>& drawnView() const { return overlay_; }
  // The white box.
  const std::shared_ptr<View>& boxView() const { return box_; }
  // The button views, by button index.
  const std::vector<std::shared_ptr<Button>>& buttonViews() const { return buttonViews_; }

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
  std::shared_ptr<View> overlay_;
  std::shared_ptr<View> box_;
  std::vector<std::shared_ptr<Button>> buttonViews_;
  // The responder that had the keyboard focus when the alert came.
  std::weak_ptr<fnd::Object> previousResponder_;
  friend class AlertOverlay;
  void draw();
  void undraw();
  void layoutBox();
};

}  // namespace ui
