/*
 * Puts one fixed-frame label on the screen's view, after the base class has done its own loading.
 */
#include "Class/Controllers/RUXI-Common/JXTempQVViewController.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"

void JXTempQVViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 200});
  label->setBackgroundColor(ui::Color::redColor());
  label->setText("top");
  view()->addSubview(label);
}
