// QVFlatButton: a flat bordered button that inverts its colours while
// pressed (see FlatButtonLook). Its taps are throttled with a 0.4 s quiet
// interval; the constructor's action replaces earlier ones.
#pragma once

#include <string>

#include "Class/Controllers/RUXI-Common/FlatButtonLook.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVFlatButton : public FlatButton<QVFlatButton, QVRXButton> {
 public:
  explicit QVFlatButton(const ui::Rect& frame = {});
  static void bindTouchUpInside(ui::Button& button, const fnd::ObjectRef& target, const std::string& actionName,
                                ui::ActionFn action);
  RUXI_CLASS(QVFlatButton, QVRXButton)
};
