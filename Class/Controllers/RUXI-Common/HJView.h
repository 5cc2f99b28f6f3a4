// HJView: a view base with one set-up hook, initSettings, run once after the
// view is made (make<T>() runs it, as a constructor cannot reach an override);
// it does nothing here and subclasses fill it in.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class HJView : public ui::View {
 public:
  explicit HJView(const ui::Rect& frame = {}) : ui::View(frame) {}
  virtual void initSettings() {}
  template <class T = HJView>
  static std::shared_ptr<T> make(const ui::Rect& frame) {
    auto view = std::make_shared<T>(frame);
    view->initSettings();
    return view;
  }
  RUXI_CLASS(HJView, ui::View)
};
