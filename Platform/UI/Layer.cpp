/*
 * Keeps a view's layer properties and its animations by key. Corner, border, shadow, mask,
 * contents and anchor point are stored here, and setting one asks the owner view to redraw.
 * Position, clipping and opacity are read from and written to the owner, so layer and view cannot
 * disagree. The methods use owner_ unchecked, so the view must be there for as long as the layer
 * is used.
 */
#include "Platform/UI/Layer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UI/View.h"

namespace ui {

void Layer::setAnchorPoint(Point p) {
  anchorPoint_ = p;
  owner_->setNeedsDisplay();
}
void Layer::setCornerRadius(double r) {
  cornerRadius_ = r;
  owner_->setNeedsDisplay();
}
void Layer::setBorderWidth(double w) {
  borderWidth_ = w;
  owner_->setNeedsDisplay();
}
void Layer::setBorderColor(ColorRef c) {
  borderColor_ = std::move(c);
  owner_->setNeedsDisplay();
}
void Layer::setShadowColor(ColorRef c) {
  shadowColor_ = std::move(c);
  owner_->setNeedsDisplay();
}
void Layer::setShadowOpacity(double o) {
  shadowOpacity_ = o;
  owner_->setNeedsDisplay();
}
void Layer::setShadowOffset(Size s) {
  shadowOffset_ = s;
  owner_->setNeedsDisplay();
}
void Layer::setShadowRadius(double r) {
  shadowRadius_ = r;
  owner_->setNeedsDisplay();
}
void Layer::setMaskImage(std::shared_ptr<Image> image) {
  maskImage_ = std::move(image);
  owner_->setNeedsDisplay();
}
void Layer::setContents(std::shared_ptr<Image> image) {
  contents_ = std::move(image);
  owner_->setNeedsDisplay();
}

Point Layer::position() const { return owner_->center(); }
void Layer::setPosition(Point p) { owner_->setCenter(p); }
bool Layer::masksToBounds() const { return owner_->clipsToBounds(); }
void Layer::setMasksToBounds(bool m) { owner_->setClipsToBounds(m); }
double Layer::opacity() const { return owner_->alpha(); }
void Layer::setOpacity(double a) { owner_->setAlpha(a); }

double Layer::currentTime() const { return localTime(fnd::now()); }

void Layer::addAnimation(const std::string& key, LayerAnimation animation) {
  // Overwrites any begin time the caller set, using the layer's local time and not the raw clock.
  animation.beginTime = currentTime();
  // An animation already under this key is replaced.
  animations_[key] = std::move(animation);
}

void Layer::removeAnimation(const std::string& key) { animations_.erase(key); }

// The pointer refers to the stored entry, so it must not be used once that key is removed.
const LayerAnimation* Layer::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : &it->second;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (auto& [k, v] : animations_) keys.push_back(k);
  return keys;
}

}  // namespace ui
