/*
 * Builds a custom button, replaces its touch-up-inside action, and writes image and title edge
 * insets computed either from laid-out sizes or from offsets the caller gives. The insets go
 * straight to the button and nothing is kept here, so a spacing computed from frames has to be set
 * again once those frames change.
 */
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace UIButtonTools {

std::shared_ptr<ui::Button> button() { return ui::Button::buttonWithType(ui::ButtonType::Custom); }

void setTouchUpInsideActionAction(ui::Button& button, const fnd::ObjectRef& target, std::string actionName,
                                  ui::ActionFn action) {
  // Removal comes first: repeated calls then replace the action instead of stacking it, and the
  // new one is not removed with the old.
  button.removeTarget(nullptr, "", ui::ControlEvent::TouchUpInside);
  button.addTarget(target, std::move(actionName), std::move(action), ui::ControlEvent::TouchUpInside);
}

// Needs a button that has been laid out, since the sizes come from frames. With image 20x20, title
// 40x16 and s = 4, type 1 gives image (-16,0,0,-40) and title (0,-20,-24,0).
void setImageEdgeInsetsTypeSpacing(ui::Button& button, int type, double s) {
  if (type < 0 || type > 5) return;
  // The frames of the parts as they were last laid out.
  ui::Size image = button.imageView()->frame().size;
  ui::Size title = button.titleLabel()->frame().size;
  double iw = image.width, ih = image.height, tw = title.width, th = title.height;
  ui::EdgeInsets imageInsets, titleInsets;
  switch (type) {
    case 0: break;
    case 1:
      imageInsets = {-th, 0, 0, -tw};
      titleInsets = {0, -iw, -(ih + s), 0};
      break;
    case 2:
      imageInsets = {0, 0, 0, -tw};
      titleInsets = {0, -iw, -(ih + s), 0};
      break;
    case 3:
      imageInsets = {0, 0, -th, -tw};
      titleInsets = {-(ih + s), -iw, 0, 0};
      break;
    case 4:
      imageInsets = {0, 0, 0, -tw};
      titleInsets = {0, -(iw - s), 0, 0};
      break;
    case 5:
      imageInsets = {0, 0, 0, -tw};
      titleInsets = {0, -(iw + s), 0, 0};
      break;
  }
  button.setImageEdgeInsets(imageInsets);
  button.setTitleEdgeInsets(titleInsets);
}

// Opposite left and right insets shift a part without resizing it: type 4 with t = 30 and i = 20
// moves the image 30 left and the title 20 right.
void setImageEdgeInsetsTypeTextOffSetImageOffSet(ui::Button& button, int type, double t, double i) {
  switch (type) {
    case 0:
      button.setImageEdgeInsets({});
      button.setTitleEdgeInsets({});
      break;
    case 4:
      button.setImageEdgeInsets({0, -t, 0, t});
      button.setTitleEdgeInsets({0, i, 0, -i});
      break;
    case 5:
      button.setImageEdgeInsets({0, t, 0, -t});
      button.setTitleEdgeInsets({0, -i, 0, i});
      break;
    default: break;
  }
}

void setImageEdgeInsetsTypeTextHorizontalOffSetTextVerticalOffSetImageHorizontalOffSetImageVerticalOffSet(
    ui::Button& button, int type, double x, double y, double, double z) {
  switch (type) {
    case 0:
      button.setImageEdgeInsets({});
      button.setTitleEdgeInsets({});
      break;
    case 1:
      button.setImageEdgeInsets({-z, 0, z, 0});
      button.setTitleEdgeInsets({y, -x, -y, 0});
      break;
    default: break;
  }
}

}  // namespace UIButtonTools
