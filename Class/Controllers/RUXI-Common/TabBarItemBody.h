// The one body of both tab bars' tab descriptions: QVTabBarItem (the main tab
// bar) and HJTabBarItem (the second family's tab row).
//
// TabBarItemBody<ImageName>: a tab's title (nil: no title), the image names of
// its normal and current look, and how a tap on it is handled: customHandle (an
// action button, reported without making the tab current), doubleTapHandle (it
// also reports long presses), inverse (its inverse look also when not current)
// and the insets of its icon and title. Each bar's item derives from it and
// keeps only what differs: its name, whether its image names may be nil, and
// (HJTabBarItem) its own look: background image, font, colours, badge and line.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UI/Geometry.h"

template <class ImageName>
class TabBarItemBody : public fnd::Object {
 public:
  RUXI_CLASS(TabBarItemBody, fnd::Object)

  TabBarItemBody(std::optional<std::string> title, ImageName imageName, ImageName selectedImageName)
      : title_(std::move(title)), imageName_(std::move(imageName)), selectedImageName_(std::move(selectedImageName)) {}

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
  const ImageName& imageName() const { return imageName_; }
  void setImageName(ImageName n) { imageName_ = std::move(n); }
  const ImageName& selectedImageName() const { return selectedImageName_; }
  void setSelectedImageName(ImageName n) { selectedImageName_ = std::move(n); }
  bool customHandle() const { return customHandle_; }
  void setCustomHandle(bool v) { customHandle_ = v; }
  bool doubleTapHandle() const { return doubleTapHandle_; }
  void setDoubleTapHandle(bool v) { doubleTapHandle_ = v; }
  bool inverse() const { return inverse_; }
  void setInverse(bool v) { inverse_ = v; }
  const ui::EdgeInsets& edgeInsets() const { return edgeInsets_; }
  void setEdgeInsets(const ui::EdgeInsets& e) { edgeInsets_ = e; }

 private:
  std::optional<std::string> title_;
  ImageName imageName_;
  ImageName selectedImageName_;
  bool customHandle_ = false;
  bool doubleTapHandle_ = false;
  bool inverse_ = false;
  ui::EdgeInsets edgeInsets_;
};
