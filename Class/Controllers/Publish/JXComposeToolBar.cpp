/*
 * Lays out a message bar with a growing text box and one button that switches between emoji and
 * keyboard input. Presses on the button and focus in the text box both end in
 * adjustSwitchButtonWithType, which gives the button the icon and handler for the opposite mode,
 * while inputType_ holds the current one. Text events arrive through TextDelegate: the return key
 * is passed to the bar's delegate, and a height change resizes the bar and its backgrounds
 * together.
 */
#include "Class/Controllers/Publish/JXComposeToolBar.h"

#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIFont+JX.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// These names identify the handlers when they are removed, so adding and removing must use the
// same string.
constexpr const char* kStikerAction = "stikerButtonPressed:";
constexpr const char* kTextAction = "textButtonPressed:";

}  // namespace

// The text view's delegate: the bar owns it and outlives nothing it points to.
class JXComposeToolBar::TextDelegate : public ui::GrowingTextViewDelegate {
 public:
  explicit TextDelegate(JXComposeToolBar& bar) : bar_(bar) {}
  bool growingTextViewShouldBeginEditing(ui::GrowingTextView&) override { return bar_.textShouldBeginEditing(); }
  bool growingTextViewShouldChangeTextInRangeReplacementText(ui::GrowingTextView&, ui::TextRange,
                                                             const std::string& text) override {
    return bar_.textShouldChange(text);
  }
  void growingTextViewWillChangeHeight(ui::GrowingTextView&, double height) override {
    bar_.textWillChangeHeight(height);
  }
  void growingTextViewDidChange(ui::GrowingTextView&) override {}

 private:
  JXComposeToolBar& bar_;
};

JXComposeToolBar::JXComposeToolBar(const ui::Rect& frame) : ui::ImageView(frame) {
  setUserInteractionEnabled(true);
  setBackgroundColor(UIColorJX::JXCustomKeyboardBgColor());
  const double w = frame.width();
  const double h = frame.height();
  toolbarHeightWhenTypeText_ = h;

  // For a 375 by 50 bar the box starts at x 16 and is 305 wide and 40 high, ending at 321; the
  // overlay below reaches 326 and the 34-point button starts at 325.
  textBg_ = std::make_shared<ui::ImageView>(ui::Rect{16, 5, w - h - 20, h - 10});
  textBg_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
  textBg_->setUserInteractionEnabled(true);
  // The white text box with a light rounded frame.
  textBg_->setBackgroundColor(ui::Color::whiteColor());
  // Without clipping, the white text view inside would paint over the rounded corners.
  textBg_->setClipsToBounds(true);
  textBg_->layer().setCornerRadius(4);
  textBg_->layer().setBorderWidth(1);
  textBg_->layer().setBorderColor(ui::Color::gray(231.0 / 255));

  textView_ = std::make_shared<QVTextView>(textBg_->bounds());
  textView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->setFont(UIFontJX::JXFontLarge());
  textView_->setReturnKeyType(ui::ReturnKeyType::Send);
  textDelegate_ = std::make_shared<TextDelegate>(*this);
  textView_->setDelegate(textDelegate_);
  textBg_->addSubview(textView_);

  // Lies over the text box, since it is added after it. Unlike the bar and textBg_, it isn't given
  // user interaction, as touches are meant for the text beneath.
  textViewLayerView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, textBg_->frame().maxX() + 5, h});
  UIImageViewTheme::setThemeUIType(*textViewLayerView_, "|Root|CustomKeyboard|TextViewBGImageView");
  textViewLayerView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);

  switchKeyboardButton_ = std::make_shared<ui::Button>(ui::Rect{w - h, 8, h - 16, h - 16}, ui::ButtonType::Custom);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*switchKeyboardButton_, {-20, 0, -40, 0});
  UIButtonTheme::setThemeUIType(*switchKeyboardButton_, kEmojiIconType);
  // The handler captures the bar itself, so the button must not fire once the bar is gone.
  switchKeyboardButton_->addTarget(
      nullptr, kStikerAction, [this](const fnd::ObjectRef& sender) { stikerButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);
  switchKeyboardButton_->titleLabel()->layer().removeAllAnimations();

  auto hairline = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, 0.5});
  UIImageViewTheme::setThemeUIType(*hairline, "|Root|CustomKeyboard|GrayLineImageView");
  hairline->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);

  addSubview(textBg_);
  addSubview(textViewLayerView_);
  addSubview(switchKeyboardButton_);
  addSubview(hairline);
}

JXComposeToolBar::~JXComposeToolBar() {
  // TextDelegate holds a plain reference to the bar, so it is detached in case the text view is
  // still held elsewhere and outlives the bar.
  if (textView_) textView_->setDelegate(nullptr);
}

void JXComposeToolBar::stikerButtonPressed(const fnd::ObjectRef&) {
  // The mode is stored before the delegate is told, so a delegate that asks the bar sees the new
  // one. The button is adjusted last, so its face is right even if the delegate's reply changed
  // it.
  inputType_ = kInputTypeEmoji;
  if (auto d = delegate()) d->jxComposeToolBarDelegateChangeComposeInputType(kInputTypeEmoji);
  adjustSwitchButtonWithType(kInputTypeText);
}

void JXComposeToolBar::textButtonPressed(const fnd::ObjectRef&) {
  inputType_ = kInputTypeText;
  if (auto d = delegate()) d->jxComposeToolBarDelegateChangeComposeInputType(kInputTypeText);
  adjustSwitchButtonWithType(kInputTypeEmoji);
}

// The type is the mode the next press will choose, not the current one: kInputTypeEmoji shows the
// emoji icon while the user is typing. Other values leave the button alone.
void JXComposeToolBar::adjustSwitchButtonWithType(unsigned long type) {
  if (type != kInputTypeEmoji && type != kInputTypeText) return;
  const bool toEmoji = type == kInputTypeEmoji;
  auto& button = *switchKeyboardButton_;
  UIButtonTheme::setThemeUIType(button, toEmoji ? kEmojiIconType : kKeyboardIconType);
  // Both handlers are removed first because the same type can be set twice running, as when a
  // press on the keyboard icon also puts focus in the text; otherwise handlers could pile up and
  // one press run several times.
  button.removeTarget(nullptr, toEmoji ? kTextAction : kStikerAction, ui::ControlEvent::TouchUpInside);
  button.removeTarget(nullptr, toEmoji ? kStikerAction : kTextAction, ui::ControlEvent::TouchUpInside);
  if (toEmoji) {
    button.addTarget(
        nullptr, kStikerAction, [this](const fnd::ObjectRef& sender) { stikerButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
  } else {
    button.addTarget(
        nullptr, kTextAction, [this](const fnd::ObjectRef& sender) { textButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
  }
}

bool JXComposeToolBar::resignFirstResponder() {
  if (textView_->isEditingText()) textView_->resignFirstResponder();
  return true;
}

bool JXComposeToolBar::textShouldBeginEditing() {
  // Touching the text box directly also leaves emoji mode, but unlike textButtonPressed this
  // doesn't tell the delegate.
  inputType_ = kInputTypeText;
  adjustSwitchButtonWithType(kInputTypeEmoji);
  return true;
}

bool JXComposeToolBar::textShouldChange(const std::string& replacement) {
  // A single space is refused while the text is empty or blank, so a message can't be started with
  // the space bar. The test is for exactly one space; a longer pasted run passes.
  if (!NSStringTools::hasContent(NSStringTools::trim(textView_->text())) && replacement == " ") return false;
  // The return key arrives as a lone newline and means send; returning false keeps it out of the
  // text. A newline inside longer pasted text is let through.
  if (replacement == "\n") {
    if (auto d = delegate()) d->jxComposeToolBarDelegateReturnOperation();
    return false;
  }
  return true;
}

void JXComposeToolBar::textWillChangeHeight(double height) {
  // The text view still has its old height here. Growing from 30 to 50 gives 20, so a bar at y 400
  // and 50 high moves to 380 and becomes 70 high, with its bottom edge still at 450; shrinking
  // works the same with a negative difference.
  const double diff = height - textView_->frame().height();
  ui::Rect bar = frame();
  bar.origin.y -= diff;
  bar.size.height += diff;
  setFrame(bar);
  ui::Rect bg = textBg_->frame();
  // Resizing the bar may already have shifted this view through its flexible top margin, so y and
  // height are set outright, with the constructor's 5-point margins; x and width are kept.
  textBg_->setFrame({bg.origin.x, 5, bg.width(), bar.height() - 10});
  ui::Rect layer = textViewLayerView_->frame();
  textViewLayerView_->setFrame({layer.origin.x, 0, layer.width(), bar.height()});
  toolbarHeightWhenTypeText_ = bar.height();
}
