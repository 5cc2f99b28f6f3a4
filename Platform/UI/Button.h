// Button: a control with per-state title, title colour, title shadow colour,
// image and background image, shown through a title label and an image view
// made on first use, laid out by the platform's inset rules:
//  - content (image left of title) is placed in the bounds minus the content
//    insets, centred by default (content alignment decides);
//  - the image's frame is its slot moved by the image insets (positive left/top
//    insets push it right/down, positive right/bottom insets push it left/up,
//    each by half: the slot shrinks by the insets and the content re-centres in
//    it), and likewise the title with the title insets;
//  - a title that does not fit is narrowed (truncated at the tail).
// A state without its own value falls back to the normal state's.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

namespace ui {

class Label;
class ImageView;

enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
 public:
  Button();
  explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);
  ~Button() override;
  static std::shared_ptr<Button> buttonWithType(ButtonType type);

  ButtonType buttonType() const { return type_; }

  // ---- Per-state content ------------------------------------------------------
  // Returns what is set for exactly that state ("" / nil when not set).
  std::string titleForState(unsigned state) const;
  void setTitle(const std::string& title, unsigned state);
  ColorRef titleColorForState(unsigned state) const;
  void setTitleColor(ColorRef color, unsigned state);
  ColorRef titleShadowColorForState(unsigned state) const;
  void setTitleShadowColor(ColorRef color, unsigned state);
  ImageRef imageForState(unsigned state) const;
  void setImage(ImageRef image, unsigned state);
  ImageRef backgroundImageForState(unsigned state) const;
  void setBackgroundImage(ImageRef image, unsigned state);
  // Attributed titles replace plain ones for their state.
  void setAttributedTitle(std::optional<AttributedString> title, unsigned state);
  std::optional<AttributedString> attributedTitleForState(unsigned state) const;

  // What shows in the current state (falls back to the normal state's).
  std::string currentTitle() const;
  ColorRef currentTitleColor() const;
  ColorRef currentTitleShadowColor() const;
  ImageRef currentImage() const;
  ImageRef currentBackgroundImage() const;

  // ---- Parts ------------------------------------------------------------------
  // Made on first use and added as subviews.
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  // ---- Insets -------------------------------------------------------------------
  const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& e);
  const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& e);
  const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& e);

  // ---- Behaviour --------------------------------------------------------------------
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }
  bool adjustsImageWhenHighlighted() const { return adjustsImageHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool a) { adjustsImageHighlighted_ = a; }
  bool adjustsImageWhenDisabled() const { return adjustsImageDisabled_; }
  void setAdjustsImageWhenDisabled(bool a) { adjustsImageDisabled_ = a; }
  bool reversesTitleShadowWhenHighlighted() const { return reversesShadow_; }
  void setReversesTitleShadowWhenHighlighted(bool r) { reversesShadow_ = r; }

  // ---- Layout rectangles (the platform's overridable rects) ---------------------
  virtual Rect backgroundRectForBounds(const Rect& bounds) const;
  virtual Rect contentRectForBounds(const Rect& bounds) const;
  virtual Rect titleRectForContentRect(const Rect& contentRect) const;
  virtual Rect imageRectForContentRect(const Rect& contentRect) const;

  // Touch-area insets: negative insets enlarge the area that takes touches,
  // positive ones shrink it. Used while they are not all zero and the view is
  // enabled and visible; otherwise the bounds decide.
  const EdgeInsets& hitTestEdgeInsets() const { return hitTestInsets_; }
  void setHitTestEdgeInsets(const EdgeInsets& e) { hitTestInsets_ = e; }
  bool pointInside(Point p, Event* event) override;

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UIButton"; }

 protected:
  void stateDidChange() override;

 private:
  EdgeInsets hitTestInsets_;
  struct StateContent {
    std::optional<std::string> title;
    std::optional<AttributedString> attributedTitle;
    ColorRef titleColor;
    ColorRef titleShadowColor;
    ImageRef image;
    ImageRef backgroundImage;
  };
  const StateContent* contentFor(unsigned state) const;
  StateContent& contentSlot(unsigned state);
  // One field of the per-state content: what that state has (empty when
  // unset); set for a state (then the parts follow); what shows now (the
  // first state of the fallbacks that has it).
  template <class T>
  T valueFor(T StateContent::*field, unsigned state) const;
  template <class T>
  void setValue(T StateContent::*field, T value, unsigned state);
  template <class T>
  T currentValue(T StateContent::*field) const;
  void updateParts();
  Size titleSize() const;
  Size imageSize() const;

  ButtonType type_ = ButtonType::Custom;
  std::map<unsigned, StateContent> content_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  bool showsTouch_ = false;
  bool adjustsImageHighlighted_ = true;
  bool adjustsImageDisabled_ = true;
  bool reversesShadow_ = false;
};

}  // namespace ui
