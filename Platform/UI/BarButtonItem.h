// BarButtonItem: an item of a navigation bar or tool bar, as the phone
// platform's: either a custom view shown as it is, or a title (or image) drawn
// by the bar in one of the item styles, sending its action to its target when
// tapped.
//
// The target is held weakly (an action whose target has gone is skipped; a nil
// target means the action always runs). The bar that shows the item calls
// sendAction() when a title item is tapped; a custom view handles its own
// touches.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

namespace ui {

class View;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

class BarButtonItem : public fnd::Object {
 public:
  // An item showing the view.
  explicit BarButtonItem(std::shared_ptr<View> customView);
  // An item with a title in a style, sending the action to the target.
  BarButtonItem(std::string title, BarButtonItemStyle style, const fnd::ObjectRef& target, std::string actionName,
                ActionFn action);
  // An item with an image in a style.
  BarButtonItem(ImageRef image, BarButtonItemStyle style, const fnd::ObjectRef& target, std::string actionName,
                ActionFn action);

  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); }
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const ImageRef& image() const { return image_; }
  void setImage(ImageRef i) { image_ = std::move(i); }
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle s) { style_ = s; }
  bool isEnabled() const { return enabled_; }
  // Also enables or disables the button a bar draws for the item, at once.
  void setEnabled(bool e);
  // The button a bar draws for a title or image item (held weakly).
  void setDrawnButton(const std::shared_ptr<Control>& button) { drawnButton_ = button; }
  // 0: as wide as the content.
  double width() const { return width_; }
  void setWidth(double w) { width_ = w; }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  const ColorRef& tintColor() const { return tintColor_; }
  void setTintColor(ColorRef c) { tintColor_ = std::move(c); }

  // The target (nil when none was given or it has gone) and the action's name.
  fnd::ObjectRef target() const { return target_.lock(); }
  const std::string& actionName() const { return actionName_; }
  // Replaces the target and action.
  void setTargetAction(const fnd::ObjectRef& target, std::string actionName, ActionFn action);
  bool hasAction() const { return static_cast<bool>(action_); }
  // Runs the action with this item as sender when the item is enabled and its
  // target (if it had one) is alive; true when it ran.
  bool sendAction();

  std::string className() const override { return "UIBarButtonItem"; }

 private:
  std::shared_ptr<View> customView_;
  std::string title_;
  ImageRef image_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::weak_ptr<fnd::Object> target_;
  bool hasTarget_ = false;
  std::string actionName_;
  ActionFn action_;
  ColorRef tintColor_;
  double width_ = 0;
  long tag_ = 0;
  bool enabled_ = true;
  std::weak_ptr<Control> drawnButton_;
};

}  // namespace ui
