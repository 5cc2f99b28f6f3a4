// Layer: the drawing properties of a view that the phone platform keeps on its
// layer: corner radius, border, shadow, anchor point, masks, and named running
// animations (kept as records; the headless UI does not interpolate).
//
// Every view owns exactly one layer (View::layer()); it is not shared. Setting a
// look marks the owning view for display.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Color.h"
#include "Platform/UI/Geometry.h"

namespace ui {

class View;
class Image;

// A named animation added to a layer (rotation of a spinner, a pulse): recorded
// so code and tests can ask what runs; repeatCount < 0 means forever.
struct LayerAnimation {
  std::string keyPath;  // "transform.rotation.z", "opacity", ...
  double duration = 0;
  double repeatCount = 0;
  double fromValue = 0;
  double toValue = 0;
  // A key-frame animation's values, in order, and its calculation mode
  // ("paced", "linear", ...); empty for a basic animation.
  std::vector<double> values;
  std::string calculationMode;
  bool removedOnCompletion = true;
  double beginTime = 0;  // the layer's local time when it was added (the clock's, untimed)
};

class Layer {
 public:
  explicit Layer(View* owner) : owner_(owner) {}
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w);
  // Opaque black by default, as on the platform.
  const ColorRef& borderColor() const { return borderColor_; }
  void setBorderColor(ColorRef c);

  const ColorRef& shadowColor() const { return shadowColor_; }
  void setShadowColor(ColorRef c);
  double shadowOpacity() const { return shadowOpacity_; }  // 0 = no shadow
  void setShadowOpacity(double o);
  Size shadowOffset() const { return shadowOffset_; }  // (0, -3) by default
  void setShadowOffset(Size s);
  double shadowRadius() const { return shadowRadius_; }  // 3 by default
  void setShadowRadius(double r);

  // Unit point of the bounds that sits at the view's center and around which the
  // transform applies; (0.5, 0.5) by default. Changing it moves the frame.
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point p);
  // The anchor's place in the superview (the view's center).
  Point position() const;
  void setPosition(Point p);

  // Same flag as View::clipsToBounds.
  bool masksToBounds() const;
  void setMasksToBounds(bool m);
  // A mask image drawn over the layer's bounds: its alpha keeps or hides pixels.
  const std::shared_ptr<Image>& maskImage() const { return maskImage_; }
  void setMaskImage(std::shared_ptr<Image> image);

  double opacity() const;  // same as the view's alpha
  void setOpacity(double a);
  double zPosition() const { return zPosition_; }
  void setZPosition(double z) { zPosition_ = z; }
  bool shouldRasterize() const { return shouldRasterize_; }
  void setShouldRasterize(bool r) { shouldRasterize_ = r; }
  double rasterizationScale() const { return rasterizationScale_; }
  void setRasterizationScale(double s) { rasterizationScale_ = s; }
  // An image shown as the layer's contents, scaled to its bounds.
  const std::shared_ptr<Image>& contents() const { return contents_; }
  void setContents(std::shared_ptr<Image> image);

  // ---- Timing ------------------------------------------------------------------------
  // The layer's own time runs from beginTime at speed, shifted by timeOffset:
  // local = (clock time - beginTime) x speed + timeOffset. Speed 0 holds the
  // layer's animations where they are; an animation added is timed from the
  // layer's local time then (its beginTime).
  double speed() const { return speed_; }
  void setSpeed(double s) { speed_ = s; }
  double timeOffset() const { return timeOffset_; }
  void setTimeOffset(double t) { timeOffset_ = t; }
  double beginTime() const { return beginTime_; }
  void setBeginTime(double t) { beginTime_ = t; }
  // The layer's local time at a clock time (the platform's conversion from the
  // screen's media time) and now.
  double localTime(double clockTime) const { return (clockTime - beginTime_) * speed_ + timeOffset_; }
  double currentTime() const;

  void addAnimation(const std::string& key, LayerAnimation animation);
  void removeAnimation(const std::string& key);
  void removeAllAnimations() { animations_.clear(); }
  const LayerAnimation* animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  View* owner() const { return owner_; }

 private:
  View* owner_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  ColorRef borderColor_ = Color::blackColor();
  ColorRef shadowColor_ = Color::blackColor();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  Point anchorPoint_{0.5, 0.5};
  std::shared_ptr<Image> maskImage_;
  double zPosition_ = 0;
  bool shouldRasterize_ = false;
  double rasterizationScale_ = 1;
  std::shared_ptr<Image> contents_;
  std::map<std::string, LayerAnimation> animations_;
  double speed_ = 1;
  double timeOffset_ = 0;
  double beginTime_ = 0;
};

}  // namespace ui
