// QVDetailToolBar: the comment bar at the bottom of the post screen: a mode
// switch at the left, then either the white text box with a growing text field
// (text mode, type 1) or the hold-to-talk button "按住评论" / "松开结束" (voice
// mode, type 0). Entering text mode focuses the field, except the first time
// (the bar starts in text mode with the keyboard down); voice mode lowers it.
// The delegate may refuse a mode switch.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

namespace ui {
class Button;
class GrowingTextView;
}  // namespace ui

class QVDetailToolBarDelegate {
 public:
  virtual ~QVDetailToolBarDelegate() = default;
  virtual bool qvDetailToolBarShouldChangeToolBarType() = 0;
};

class QVDetailToolBar : public ui::ImageView {
 public:
  static constexpr int kTypeVoice = 0;
  static constexpr int kTypeText = 1;
  static constexpr double kHeight = 50;

  explicit QVDetailToolBar(const ui::Rect& frame);
  ~QVDetailToolBar() override;
  RUXI_CLASS(QVDetailToolBar, ui::ImageView)

  int type() const { return type_; }
  void setType(int type);
  void typeButtonPressed(const fnd::ObjectRef& sender);

  std::shared_ptr<QVDetailToolBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVDetailToolBarDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::Button>& typeButton() const { return typeButton_; }
  const std::shared_ptr<ui::Button>& audioButton() const { return audioButton_; }
  const std::shared_ptr<ui::View>& textBg() const { return textBg_; }
  const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
  bool firstLoadTextView() const { return firstLoadTextView_; }

 private:
  std::weak_ptr<QVDetailToolBarDelegate> delegate_;
  std::shared_ptr<ui::Button> typeButton_;
  std::shared_ptr<ui::Button> audioButton_;
  std::shared_ptr<ui::View> textBg_;
  std::shared_ptr<ui::GrowingTextView> textView_;
  int type_ = kTypeText;
  bool firstLoadTextView_ = true;
};
