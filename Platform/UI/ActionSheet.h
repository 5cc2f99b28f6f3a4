// ActionSheet: a panel of buttons that rises from the bottom of a window over a
// dimmed screen. Button indices follow the order of addition: the destructive
// title first, then the other titles, then the cancel title (the cancel button
// is drawn apart at the bottom). A tap on a button tells the delegate
// clickedButtonAtIndex and then dismisses with that index (will-dismiss, the
// sheet leaves the window, did-dismiss); a tap on the dimmed area does the same
// with the cancel index when there is one. dismissWithClickedButtonIndex from
// code skips clickedButtonAtIndex. Animated dismissals record a 0.3 s view
// animation; the sheet leaves at once either way.
//
// The sheet stays alive while it shows (visibleSheets() holds it).
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/View.h"

namespace ui {

class ActionSheet;
class Button;
class Label;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate();
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, long index) {}
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, long index) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, long index) {}
  virtual void willPresentActionSheet(ActionSheet& sheet) {}
  virtual void didPresentActionSheet(ActionSheet& sheet) {}
};

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

class ActionSheet : public View {
 public:
  static constexpr double kButtonHeight = 44;
  static constexpr double kCancelGap = 8;
  static constexpr double kAnimationDuration = 0.3;

  ActionSheet(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate, std::string cancelButtonTitle,
              std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);

  const std::string& title() const { return title_; }
  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return static_cast<long>(titles_.size()); }
  std::string buttonTitleAtIndex(long index) const;
  long cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(long index);
  long destructiveButtonIndex() const { return destructiveIndex_; }
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle s) { style_ = s; }
  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ActionSheetDelegate>& d) { delegate_ = d; }
  bool isVisible() const { return visible_; }

  // Shows the sheet over the window of `view` (over `view` itself when it is in
  // no window).
  void showInView(View& view);
  void dismissWithClickedButtonIndex(long index, bool animated);
  // The button views, by index (built when shown).
  const std::vector<std::shared_ptr<Button>>& buttonViews() const { return buttons_; }
  // The panel holding title and buttons.
  const std::shared_ptr<View>& panel() const { return panel_; }

  bool canBecomeFirstResponder() const override { return true; }
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void layoutSubviews() override;
  std::string className() const override { return "UIActionSheet"; }

  // Sheets on screen now, oldest first.
  static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();

 private:
  void build();
  void clicked(long index);
  std::string title_;
  std::vector<std::string> titles_;
  long cancelIndex_ = -1;
  long destructiveIndex_ = -1;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::shared_ptr<View> panel_;
  std::shared_ptr<Label> titleLabel_;
  std::vector<std::shared_ptr<Button>> buttons_;
  bool visible_ = false;
};

}  // namespace ui
