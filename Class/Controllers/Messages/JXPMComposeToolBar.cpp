/*
 * Makes room for a photo button in the inherited bar by narrowing the text area and moving the
 * keyboard switch left.
 */
#include "Class/Controllers/Messages/JXPMComposeToolBar.h"

#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

JXPMComposeToolBar::JXPMComposeToolBar(const ui::Rect& frame) : JXComposeToolBar(frame) {
  const double h = frame.height();
  ui::Rect bg = textBg()->frame();
  textBg()->setFrame({bg.origin.x, bg.origin.y, bg.width() - h, bg.height()});
  ui::Rect layer = textViewLayerView()->frame();
  textViewLayerView()->setFrame({layer.origin.x, layer.origin.y, layer.width() - h, layer.height()});
  textView()->setFrame(textView()->bounds());
  textView()->setPlaceholder("输入文字...");

  // Takes the switch's frame before the switch moves; in the other order both buttons would lie on
  // the same spot.
  imageButton_ = std::make_shared<ui::Button>(switchKeyboardButton()->frame(), ui::ButtonType::Custom);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*imageButton_, {-20, -10, -20, -10});
  UIButtonTheme::setThemeUIType(*imageButton_, "|Root|CustomKeyboard|ImageIconButton");
  ui::Rect sw = switchKeyboardButton()->frame();
  // For a bar 44 high the switch moves left by 39, while the text area gave up 44.
  switchKeyboardButton()->setFrame({sw.origin.x - (h - 5), sw.origin.y, sw.width(), sw.height()});
  addSubview(imageButton_);
}
