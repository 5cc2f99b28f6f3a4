// Buttons: the custom-type factory, one touch-up-inside action, and placing the
// image and the title against each other through their edge insets.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Button.h"

namespace UIButtonTools {

// A new button of the custom type.
std::shared_ptr<ui::Button> button();
// Removes every touch-up-inside action, then adds this one (target held weakly;
// nil: always runs).
void setTouchUpInsideActionAction(ui::Button& button, const fnd::ObjectRef& target, std::string actionName,
                                  ui::ActionFn action);

// From the current frames of the image view (iw, ih) and title label (tw, th),
// as last laid out, with spacing s:
//   0: zero insets;  1: image above the title;  2: image (0,0,0,-tw), title
//   (0,-iw,-(ih+s),0);  3: title above the image;  4 and 5: the title pulled left
//   by iw - s or iw + s; other types change nothing.
void setImageEdgeInsetsTypeSpacing(ui::Button& button, int type, double spacing);
// Type 0 zero; 4: image (0,-t,0,t), title (0,i,0,-i); 5: image (0,t,0,-t),
// title (0,-i,0,i); others change nothing.
void setImageEdgeInsetsTypeTextOffSetImageOffSet(ui::Button& button, int type, double textOffset, double imageOffset);
// Type 0 zero; 1: image (-z,0,z,0), title (y,-x,-y,0); others change nothing.
// The image's horizontal offset is not used.
void setImageEdgeInsetsTypeTextHorizontalOffSetTextVerticalOffSetImageHorizontalOffSetImageVerticalOffSet(
    ui::Button& button, int type, double textHorizontalOffset, double textVerticalOffset, double imageHorizontalOffset,
    double imageVerticalOffset);

}  // namespace UIButtonTools
