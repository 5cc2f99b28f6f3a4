// QVTabBarItem: the description of one tab of the main tab bar: its title (nil
// hides the title and lets the icon fill the button; an empty title keeps the
// title layout), its two icons and how a tap on it is handled.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UI/Geometry.h"

class QVTabBarItem : public fnd::Object {
 public:
  QVTabBarItem(std::optional<std::string> title, std::string imageName, std::string selectedImageName)
      : title_(std::move(title)), imageName_(std::move(imageName)), selectedImageName_(std::move(selectedImageName)) {}
  RUXI_CLASS(QVTabBarItem, fnd::Object)

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string n) { imageName_ = std::move(n); }
  const std::string& selectedImageName() const { return selectedImageName_; }
  void setSelectedImageName(std::string n) { selectedImageName_ = std::move(n); }
  // A tap is reported as a custom-handle tap, fires on release and only inside
  // a centred square, and does not make the tab current.
  bool customHandle() const { return customHandle_; }
  void setCustomHandle(bool v) { customHandle_ = v; }
  // The tab also reports long presses.
  bool doubleTapHandle() const { return doubleTapHandle_; }
  void setDoubleTapHandle(bool v) { doubleTapHandle_ = v; }
  // Red background with white titles.
  bool inverse() const { return inverse_; }
  void setInverse(bool v) { inverse_ = v; }
  const ui::EdgeInsets& edgeInsets() const { return edgeInsets_; }
  void setEdgeInsets(const ui::EdgeInsets& e) { edgeInsets_ = e; }

 private:
  std::optional<std::string> title_;
  std::string imageName_;
  std::string selectedImageName_;
  bool customHandle_ = false;
  bool doubleTapHandle_ = false;
  bool inverse_ = false;
  ui::EdgeInsets edgeInsets_;
};
