/*
 * Builds the comment bar's views once and afterwards only switches between them. The constructor
 * lays the voice button and the text box over the same place and ends with setType, which shows
 * one, hides the other and moves the keyboard focus. A press on the mode button runs
 * typeButtonPressed, which asks the delegate, calls setType with the other mode and then posts a
 * notification.
 */
#include "Class/Controllers/PostDetail/QVDetailToolBar.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVIntroOverlays.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace {

// Each theme is named for the mode a press leads to, so the voice theme shows while text mode is
// active.
constexpr const char* kOffersVoiceType = "|Root|FeedDetail|ToolBarPhoneButton";
constexpr const char* kOffersTextType = "|Root|FeedDetail|ToolBarTextButton";

}  // namespace

QVDetailToolBar::QVDetailToolBar(const ui::Rect& frame) : ui::ImageView(frame) {
  setImage(ui::Image::imageNamed("toolbar_background"));
  setUserInteractionEnabled(true);
  const double h = bounds().height();

  typeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 50, h}, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*typeButton_, kOffersVoiceType);
  // The bar's own buttons cannot outlive it.
  typeButton_->addTarget(
      nullptr, "typeButtonPressed:", [this](const fnd::ObjectRef& sender) { typeButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);

  // Both modes share this box. With h = 50 on a 320-point screen it is x 50, y 9, 250 wide and 32
  // high, which leaves 20 points free at the right.
  const ui::Rect boxFrame{50, std::floor((h - 32) / 2), UIDeviceTools::screenWidth() - 70, 32};
  audioButton_ = std::make_shared<ui::Button>(boxFrame, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*audioButton_, "|Root|FeedDetail|ToolBarAudioButton");
  audioButton_->setTitle("按住评论", ui::ControlState::Normal);
  audioButton_->setTitle("松开结束", ui::ControlState::Highlighted);
  audioButton_->setTitleShadowColor(ui::Color::clearColor(), ui::ControlState::Highlighted);

  textBg_ = std::make_shared<ui::View>(boxFrame);
  textBg_->setBackgroundColor(ui::Color::whiteColor());
  textBg_->layer().setCornerRadius(3);
  textBg_->setUserInteractionEnabled(true);
  // With no flexible height or bottom margin, the box keeps its distance to the bar's bottom edge
  // when the bar changes height.
  textBg_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);

  textView_ = std::make_shared<ui::GrowingTextView>(textBg_->bounds());
  textView_->setBackgroundColor(ui::Color::clearColor());
  textView_->setPlaceholder("输入评论…");
  textView_->setPlaceholderColor(ui::Color::lightGrayColor());
  textView_->setReturnKeyType(ui::ReturnKeyType::Send);
  textView_->setEnablesReturnKeyAutomatically(true);
  textView_->setScrollable(false);
  textView_->setContentInset({0, 5, 0, 5});
  textView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  textView_->setMinNumberOfLines(1);
  textView_->setMaxNumberOfLines(3);
  textView_->setAnimateHeightChange(true);
  // Helvetica 13 where the family exists, else the system face.
  auto font = ui::Font::fontWithName("Helvetica", 13);
  textView_->setFont(font ? font : ui::Font::systemFont(13));
  textView_->internalTextView()->setScrollIndicatorInsets({5, 0, 5, 0});
  textBg_->addSubview(textView_);

  addSubview(audioButton_);
  addSubview(textBg_);
  addSubview(typeButton_);
  // Has to come last, as setType works on the views made above. It also uses up
  // firstLoadTextView_.
  setType(kTypeText);
}

QVDetailToolBar::~QVDetailToolBar() = default;

void QVDetailToolBar::setType(int type) {
  type_ = type;
  if (type == kTypeText) {
    UIButtonTheme::setThemeUIType(*typeButton_, kOffersVoiceType);
    audioButton_->setHidden(true);
    textBg_->setHidden(false);
    // Once the flag is cleared, kTypeText focuses the field even if the bar is already in text
    // mode.
    if (!firstLoadTextView_) textView_->becomeFirstResponder();
    firstLoadTextView_ = false;
  } else if (type == kTypeVoice) {
    UIButtonTheme::setThemeUIType(*typeButton_, kOffersTextType);
    audioButton_->setHidden(false);
    textBg_->setHidden(true);
    textView_->resignFirstResponder();
  }
}

void QVDetailToolBar::typeButtonPressed(const fnd::ObjectRef&) {
  // With no delegate, or one already destroyed, the switch goes ahead. A refusal returns before
  // the mode changes or the notification is posted.
  if (auto d = delegate(); d && !d->qvDetailToolBarShouldChangeToolBarType()) return;
  setType(type_ == kTypeText ? kTypeVoice : kTypeText);
  fnd::NotificationCenter::defaultCenter().post(kQVHideIntroOverlaysNotification, nullptr);
}
