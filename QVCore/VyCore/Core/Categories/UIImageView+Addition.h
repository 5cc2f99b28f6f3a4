// Image views from named resource images.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/ImageView.h"

namespace UIImageViewAddition {

// Shows the named resource image; no name removes the image. The name is not kept.
void setImageName(ui::ImageView& imageView, const std::optional<std::string>& name);
// Always nil: the name is not kept.
std::optional<std::string> imageName(const ui::ImageView& imageView);
// A new image view showing the named image, sized to it.
std::shared_ptr<ui::ImageView> viewNamed(const std::string& name);
std::shared_ptr<ui::ImageView> imageViewWithImageName(const std::string& name);
// The named image stretchable from its middle (caps of half its width and
// height, cut to whole numbers).
std::shared_ptr<ui::ImageView> viewStrechedNamed(const std::string& name);
std::shared_ptr<ui::ImageView> imageViewWithImageNameHighlightedImageName(const std::string& name,
                                                                          const std::string& highlightedName);
// On a 4-inch screen the image "<name>_4i", else "<name>".
std::shared_ptr<ui::ImageView> imageViewWithImageNameAuto(const std::string& name);

}  // namespace UIImageViewAddition
