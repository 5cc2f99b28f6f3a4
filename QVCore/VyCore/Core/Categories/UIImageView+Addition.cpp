/*
 * Creates image views from named resource images, or changes the image of an existing view. The
 * name serves just for the lookup and is not stored, so it cannot be read back from a view.
 */
#include "QVCore/VyCore/Core/Categories/UIImageView+Addition.h"

#include <cmath>

#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace UIImageViewAddition {

void setImageName(ui::ImageView& imageView, const std::optional<std::string>& name) {
  imageView.setImage(name ? ui::Image::imageNamed(*name) : nullptr);
}

std::optional<std::string> imageName(const ui::ImageView&) { return std::nullopt; }

std::shared_ptr<ui::ImageView> viewNamed(const std::string& name) { return imageViewWithImageName(name); }

std::shared_ptr<ui::ImageView> imageViewWithImageName(const std::string& name) {
  return std::make_shared<ui::ImageView>(ui::Image::imageNamed(name));
}

std::shared_ptr<ui::ImageView> viewStrechedNamed(const std::string& name) {
  ui::ImageRef image = ui::Image::imageNamed(name);
  if (image) {
    // Caps are half the size with the fraction dropped: a 25x30 image gets 12 and 15, leaving the
    // middle to stretch.
    ui::Size s = image->size();
    image = image->stretchable(static_cast<int>(s.width * 0.5), static_cast<int>(s.height * 0.5));
  }
  return std::make_shared<ui::ImageView>(image);
}

std::shared_ptr<ui::ImageView> imageViewWithImageNameHighlightedImageName(const std::string& name,
                                                                          const std::string& highlightedName) {
  return std::make_shared<ui::ImageView>(ui::Image::imageNamed(name), ui::Image::imageNamed(highlightedName));
}

std::shared_ptr<ui::ImageView> imageViewWithImageNameAuto(const std::string& name) {
  // Depends on the cached 4-inch answer: "bg" becomes "bg_4i" there, with no fallback to "bg" in
  // this code.
  return imageViewWithImageName(UIDeviceTools::is4InchesScreen() ? name + "_4i" : name);
}

}  // namespace UIImageViewAddition
