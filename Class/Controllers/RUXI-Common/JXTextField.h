// JXTextField: a text field with one set-up hook for subclasses, initSettings,
// run once after the field is made (make<T>() runs it; it does nothing here).
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/TextField.h"

class JXTextField : public ui::TextField {
 public:
  explicit JXTextField(const ui::Rect& frame = {}) : ui::TextField(frame) {}
  virtual void initSettings() {}
  template <class T = JXTextField>
  static std::shared_ptr<T> make(const ui::Rect& frame) {
    auto field = std::make_shared<T>(frame);
    field->initSettings();
    return field;
  }
  RUXI_CLASS(JXTextField, ui::TextField)
};
