// HJFlatButton: a flat bordered button that inverts its colours while
// pressed (see FlatButtonLook). No tap throttle; the constructor's action is
// bound beside earlier ones.
#pragma once

#include <string>

#include "Class/Controllers/RUXI-Common/FlatButtonLook.h"
#include "Platform/UI/Button.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJFlatButton : public FlatButton<HJFlatButton, ui::Button> {
 public:
  explicit HJFlatButton(const ui::Rect& frame = {}) : FlatButton(frame) {}
  static void bindTouchUpInside(ui::Button& button, const fnd::ObjectRef& target, const std::string& actionName,
                                ui::ActionFn action);
  RUXI_CLASS(HJFlatButton, ui::Button)
};
