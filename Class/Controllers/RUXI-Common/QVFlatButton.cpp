/*
 * Sets the tap interval and forwards touch-up-inside bindings to UIButtonTools; the button is
 * passed in, as the method is static.
 */
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"

#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"

QVFlatButton::QVFlatButton(const ui::Rect& frame) : FlatButton(frame) { setTouchInterval(0.4); }

void QVFlatButton::bindTouchUpInside(ui::Button& button, const fnd::ObjectRef& target, const std::string& actionName,
                                     ui::ActionFn action) {
  UIButtonTools::setTouchUpInsideActionAction(button, target, actionName, std::move(action));
}
