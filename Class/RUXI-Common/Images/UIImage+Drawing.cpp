#include "Class/RUXI-Common/Images/UIImage+Drawing.h"

#include "Platform/UI/ImageContext.h"

namespace UIImageDrawing {

ui::ImageRef imageWithColor(const ui::ColorRef& color) {
  return ui::ImageContext::imageWithColor(color ? *color : *ui::Color::clearColor());
}

}  // namespace UIImageDrawing
