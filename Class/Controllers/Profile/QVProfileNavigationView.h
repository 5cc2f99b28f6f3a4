// QVProfileNavigationView: a navigation bar for a profile header it can lie
// over, with two looks: solid (the translucent white bar, the title, the shadow
// line and the standard back button) and transparent (no background, no title,
// no shadow line, an icon back button). reverseApperence switches between them
// in 0.2 s (the status bar turns light over the transparent look). The left
// item belongs to the bar: setLeftBarButtonItem from outside does nothing.
// Both back buttons call the action given at creation. No screen uses it yet.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVNavigationView.h"
#include "Platform/UI/Control.h"

class QVProfileNavigationView : public QVNavigationView {
 public:
  // initWithBackButtonTarget:selector: the target is held weakly; the action
  // runs only while it lives.
  QVProfileNavigationView(const fnd::ObjectRef& backButtonTarget, std::string backButtonSelector,
                          ui::ActionFn backButtonAction);
  RUXI_CLASS(QVProfileNavigationView, QVNavigationView)

  bool solidApperence() const { return solidApperence_; }
  void reverseApperence();
  void setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item) override;

  // Made on first use.
  const std::shared_ptr<ui::BarButtonItem>& transparentBackButtonItem();
  const std::shared_ptr<ui::BarButtonItem>& solidBackButtonItem();
  const std::string& backButtonSelector() const { return backButtonSelector_; }

 private:
  ui::ActionFn backAction() const;
  bool solidApperence_ = true;
  std::weak_ptr<fnd::Object> backButtonTarget_;
  std::string backButtonSelector_;
  ui::ActionFn backButtonAction_;
  std::shared_ptr<ui::BarButtonItem> transparentBackButtonItem_;
  std::shared_ptr<ui::BarButtonItem> solidBackButtonItem_;
};
