/*
 * Registers the action directly on the button; the shared factory calls this last, after title and
 * theme.
 */
#include "Class/Controllers/RUXI-Common/HJFlatButton.h"

void HJFlatButton::bindTouchUpInside(ui::Button& button, const fnd::ObjectRef& target, const std::string& actionName,
                                     ui::ActionFn action) {
  button.addTarget(target, actionName, std::move(action), ui::ControlEvent::TouchUpInside);
}
