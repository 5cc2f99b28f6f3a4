// QVImageViewer: the one shared full-screen picture viewer (picture messages
// use it). It moves a picture from a frame the caller gives to a full-screen
// frame over a black backdrop, with a spinner while the picture loads; a tap
// anywhere, or the application going to the background, moves it back and
// closes the viewer. A long press saves the picture to the photo album when
// it is in the file cache. A request while a picture shows is ignored; each
// showing gets a fresh container.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class HJImageView;
namespace ui {
class ActivityIndicatorView;
class View;
}  // namespace ui

class QVImageViewer : public QVSingletonObject {
 public:
  static constexpr long kContainerTag = 152;
  static constexpr double kAnimationDuration = 0.3;

  RUXI_CLASS(QVImageViewer, QVSingletonObject)

  static std::shared_ptr<QVImageViewer> getInstance();

  // Frames in window coordinates. The placeholder and the flag change nothing:
  // the picture starts empty and both moves always animate.
  void viewFullScreenImageWithImageUrlPlaceHolderImageStartFrameEndFrameAnimated(
      const std::optional<std::string>& imageUrl, const ui::ImageRef& placeHolderImage, const ui::Rect& startFrame,
      const ui::Rect& endFrame, bool animated);
  void close();

  // A picture shows (the container is in a window).
  bool showing() const;
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  const ui::Rect& startFrame() const { return startFrame_; }
  const ui::Rect& endFrame() const { return endFrame_; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<HJImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

  // Drops the container without animating (tests, between runs).
  void resetForTesting();

 private:
  void buildContainer(const ui::Rect& bounds);
  void longPressed();
  void dropContainer();

  std::optional<std::string> imageUrl_;
  ui::Rect startFrame_;
  ui::Rect endFrame_;
  std::shared_ptr<ui::View> containerView_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<HJImageView> imageView_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  bool closing_ = false;
  fnd::NotificationCenter::Token backgroundToken_;
};
