// QVPlaceholderViewController: an empty base screen that stands as a tab's
// root where the tab holds no screen of its own (the publish tab, whose item
// starts publishing instead of switching), with an optional line of text in
// the middle.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

namespace ui {
class Label;
}

class QVPlaceholderViewController : public QVRXBaseViewController {
 public:
  QVPlaceholderViewController();
  RUXI_CLASS(QVPlaceholderViewController, QVRXBaseViewController)

  // The line shown in the middle ("" shows none).
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

 private:
  std::string text_;
  std::shared_ptr<ui::Label> textLabel_;
};
