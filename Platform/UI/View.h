// View: a rectangle in the view tree of a window, as the phone platform's view.
//
// Ownership: views are fnd::Object subclasses held by std::shared_ptr (make them
// with std::make_shared). A superview owns its subviews; a view's superview and
// window are weak (cleared when the superview goes away or the view is removed),
// so a constructor may already build and add subviews.
//
// Geometry: center (the layer's position) + bounds + transform define the frame,
// the bounding box of the transformed bounds around the anchor point. A non-zero
// bounds origin shifts what the view shows: subviews are drawn, hit-tested and
// converted at (their frame origin - bounds origin).
//
// Layout is lazy: setNeedsLayout() marks the view and, once per run-loop turn,
// the main loop lays out every marked view in a window (layoutIfNeeded() does it
// at once). Changing the bounds size marks the view and resizes subviews by their
// autoresizing masks.
//
// Window membership: moving into or out of a window calls willMoveToWindow /
// didMoveToWindow on the whole subtree; a controller's root view tells its
// controller (appearance callbacks, see ViewController.h).
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/Color.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Responder.h"

namespace ui {

class View;
class Window;
class ViewController;
class GestureRecognizer;
class GraphicsContext;
using ViewRef = std::shared_ptr<View>;

// The platform's content modes, values as the theme file names them.
enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Autoresizing mask bits.
namespace Autoresizing {
inline constexpr unsigned None = 0;
inline constexpr unsigned FlexibleLeftMargin = 1;
inline constexpr unsigned FlexibleWidth = 2;
inline constexpr unsigned FlexibleRightMargin = 4;
inline constexpr unsigned FlexibleTopMargin = 8;
inline constexpr unsigned FlexibleHeight = 16;
inline constexpr unsigned FlexibleBottomMargin = 32;
}  // namespace Autoresizing

// View animation options (the platform's bit values).
namespace AnimationOption {
inline constexpr uint64_t LayoutSubviews = 1 << 0;
inline constexpr uint64_t AllowUserInteraction = 1 << 1;
inline constexpr uint64_t BeginFromCurrentState = 1 << 2;
inline constexpr uint64_t Repeat = 1 << 3;
inline constexpr uint64_t Autoreverse = 1 << 4;
inline constexpr uint64_t CurveEaseInOut = 0 << 16;
inline constexpr uint64_t CurveEaseIn = 1 << 16;
inline constexpr uint64_t CurveEaseOut = 2 << 16;
inline constexpr uint64_t CurveLinear = 3 << 16;  // 0x30000
inline constexpr uint64_t TransitionNone = 0 << 20;
inline constexpr uint64_t TransitionFlipFromLeft = 1 << 20;
inline constexpr uint64_t TransitionFlipFromRight = 2 << 20;
inline constexpr uint64_t TransitionCrossDissolve = 5 << 20;
inline constexpr uint64_t TransitionFlipFromTop = 6 << 20;
}  // namespace AnimationOption

class View : public Responder {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;

  // ---- Geometry ----------------------------------------------------------
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  const Rect& bounds() const { return bounds_; }
  virtual void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point c);
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& t);

  // ---- Look ----------------------------------------------------------------
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool h);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool o) { opaque_ = o; }
  // nil (transparent) by default; may be a pattern colour.
  const ColorRef& backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(ColorRef c);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool c) {
    if (c != clipsToBounds_) setNeedsDisplay();
    clipsToBounds_ = c;
  }
  ContentMode contentMode() const { return contentMode_; }
  virtual void setContentMode(ContentMode m) {
    if (m != contentMode_) setNeedsDisplay();
    contentMode_ = m;
  }
  // The view's tint, inherited from the superview when not set (nil at the root).
  ColorRef tintColor() const;
  void setTintColor(ColorRef c);
  double contentScaleFactor() const { return contentScaleFactor_; }
  void setContentScaleFactor(double s) { contentScaleFactor_ = s; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // ---- Identity and input --------------------------------------------------
  // The UI-type path last applied by the theme engine ("" when none).
  const std::string& themeType() const { return themeType_; }
  void setThemeType(std::string t) { themeType_ = std::move(t); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool e) { multipleTouchEnabled_ = e; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }

  // ---- Autoresizing ----------------------------------------------------------
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }

  // ---- Hierarchy ---------------------------------------------------------------
  ViewRef superview() const;
  View* superviewPtr() const { return superview_; }
  const std::vector<ViewRef>& subviews() const { return subviews_; }
  // The window the view is in (nullptr when none); a window is its own window.
  Window* window() const { return window_; }
  std::shared_ptr<Window> windowRef() const;
  void addSubview(const ViewRef& view);
  void insertSubview(const ViewRef& view, size_t index);
  void insertSubviewBelow(const ViewRef& view, const ViewRef& sibling);
  void insertSubviewAbove(const ViewRef& view, const ViewRef& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const ViewRef& view);
  void sendSubviewToBack(const ViewRef& view);
  void exchangeSubviews(size_t index1, size_t index2);
  bool isDescendantOfView(const View* view) const;
  // This view or the first descendant (depth first) with the tag.
  ViewRef viewWithTag(long tag);

  // Hooks, called on the view itself.
  virtual void willMoveToSuperview(View* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* newWindow) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview) {}
  virtual void willRemoveSubview(View* subview) {}

  // ---- Layout ------------------------------------------------------------------
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view and its subtree now when marked.
  void layoutIfNeeded();
  // Override to place subviews; the default does nothing.
  virtual void layoutSubviews() {}
  // The size that best fits; the default answers the current bounds size.
  virtual Size sizeThatFits(Size size) const;
  // Resizes the bounds to sizeThatFits(bounds size), keeping the frame origin.
  virtual void sizeToFit();
  // Lays out every marked view of every window (the end-of-turn pass).
  static void layoutPendingViews();

  // ---- Drawing -------------------------------------------------------------------
  // Marks the view (and its subtree) to be drawn again in the next frame.
  // Property setters that change the look call it; a subclass calls it when
  // its own drawing inputs change. See FrameBuffer.h for how frames use it.
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  // Counts setNeedsDisplay calls: what a view keeps of its own drawing (a
  // text layout) stays good while this stays the same.
  uint64_t displayGeneration() const { return displayGeneration_; }
  void clearNeedsDisplay() { needsDisplay_ = false; }
  // Bumped by every change that may alter pixels (marks, geometry, hierarchy,
  // layout): a frame is drawn only when it moved.
  static uint64_t changeCount();
  static void noteChange();
  // Custom content, drawn after the background and before the subviews, in the
  // view's bounds coordinates. The default draws nothing.
  virtual void drawRect(GraphicsContext& context, const Rect& rect) {}
  // The part of the bounds coordinates drawRect may paint: the bounds unless a
  // subclass draws past them (text wider than its label). Asked again only
  // after setNeedsDisplay.
  virtual Rect drawingBounds() const { return bounds_; }

  // ---- Coordinates -----------------------------------------------------------------
  // nullptr view means the window's coordinates.
  Point convertPointToView(Point p, const View* view) const;
  Point convertPointFromView(Point p, const View* view) const;
  Rect convertRectToView(const Rect& r, const View* view) const;
  Rect convertRectFromView(const Rect& r, const View* view) const;

  // ---- Hit testing -----------------------------------------------------------------
  // The deepest visible, interactive descendant containing the point (in this
  // view's bounds coordinates), or nullptr. Hidden views, views with alpha below
  // 0.01 and views that don't take touches answer nullptr.
  virtual View* hitTest(Point p, Event* event);
  virtual bool pointInside(Point p, Event* event);

  // ---- Gestures ------------------------------------------------------------------------
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

  // ---- Responder chain -------------------------------------------------------------------
  Responder* nextResponder() const override;
  // The controller whose root view this is (nullptr otherwise).
  ViewController* viewDelegate() const { return viewDelegate_; }

  // ---- Animations (see Animation.h) ------------------------------------------------------
  // The model values (what the getters answer) take their end values at once;
  // what is drawn moves from the values shown before to the end values over
  // the duration, after the delay, on the main loop's clock. The completion
  // runs on the main loop when delay + duration have passed (with false when a
  // later animation took over one of its properties). Each call is recorded.
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  static void animate(double duration, double delay, uint64_t options, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  static void animateWithSpring(double duration, double delay, double damping, double velocity, uint64_t options,
                                const std::function<void()>& animations, std::function<void(bool)> completion = {});
  static void transition(const ViewRef& view, double duration, uint64_t options,
                         const std::function<void()>& animations, std::function<void(bool)> completion = {});
  static void performWithoutAnimation(const std::function<void()>& actions);
  // The options of the plain animate(duration, animations, completion): the
  // ease-in-out curve unless changed here (for every view class at once).
  static uint64_t plainAnimationOptions();
  static void setPlainAnimationOptions(uint64_t options);
  static bool areAnimationsEnabled();
  static void setAnimationsEnabled(bool enabled);

  // ---- What is drawn --------------------------------------------------------------------
  // The values drawn now: an animation's present value while one runs on the
  // property, else the model value. Drawing reads these; hit testing,
  // layout and coordinates read the model.
  Point presentedCenter() const { return presents(kPresentsCenter) ? presented_->center : center_; }
  Rect presentedBounds() const { return presents(kPresentsBounds) ? presented_->bounds : bounds_; }
  AffineTransform presentedTransform() const {
    return presents(kPresentsTransform) ? presented_->transform : transform_;
  }
  double presentedAlpha() const { return presents(kPresentsAlpha) ? presented_->alpha : alpha_; }
  const ColorRef& presentedBackgroundColor() const {
    return presents(kPresentsBackground) ? presented_->background : backgroundColor_;
  }
  // The animatable properties, as bits.
  static constexpr unsigned kPresentsCenter = 1, kPresentsBounds = 2, kPresentsTransform = 4, kPresentsAlpha = 8,
                            kPresentsBackground = 16;
  // An animation shows a value of the view other than its model's.
  bool isPresentingAnimation() const { return presented_ && presented_->mask != 0; }

  std::string className() const override { return "UIView"; }
  std::string description() const override;

 protected:
  // Resizes subviews after the bounds size changed from oldSize.
  virtual void resizeSubviewsWithOldSize(Size oldSize);
  // Adjusts this view's frame for a superview resize (autoresizing mask).
  void resizeWithOldSuperviewSize(Size oldSize);

 private:
  friend class ViewController;
  friend class Window;
  friend class Layer;
  friend struct DamageWalk;
  friend class Animator;
  struct Presented {
    unsigned mask = 0;
    Point center;
    Rect bounds;
    AffineTransform transform;
    double alpha = 1;
    ColorRef background;
  };
  bool presents(unsigned bit) const { return presented_ && (presented_->mask & bit); }
  // The animator's present values (nil until the view is first animated).
  std::unique_ptr<Presented> presented_;
  // A presented alpha or colour changed: the subtree is drawn again in the
  // next frame (without counting as a display mark of the view's own drawing).
  bool presentationChanged_ = false;
  void setWindowRecursive(Window* window);
  void detachFromSuperview(bool notify);
  Point anchorOffset() const;  // anchor point in bounds-size units
  void layoutSubtree();

  View* superview_ = nullptr;
  Window* window_ = nullptr;
  ViewController* viewDelegate_ = nullptr;
  std::vector<ViewRef> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  Rect bounds_;
  Point center_;
  AffineTransform transform_;
  Layer layer_{this};
  ColorRef backgroundColor_;
  ColorRef tintColor_;
  std::string themeType_;
  double alpha_ = 1;
  double contentScaleFactor_ = 1;
  long tag_ = 0;
  unsigned autoresizingMask_ = Autoresizing::None;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool hidden_ = false;
  bool opaque_ = true;
  bool clipsToBounds_ = false;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  uint64_t displayGeneration_ = 0;
  // The device-pixel box the view was last drawn in by its window's frame
  // buffer (painted_ false: not drawn since it joined the window).
  bool painted_ = false;
  Rect paintedBox_;
  Rect paintedDrawingBounds_;      // drawingBounds() when last marked, less the bounds origin
  Point paintedOrigin_;            // bounds origin when last drawn
  AffineTransform paintedMatrix_;  // bounds coordinates to device pixels when last drawn
  // Collects the drawn boxes of this subtree (and forgets them) as it leaves
  // its window.
  void forgetPaintedBoxes(std::vector<Rect>& into);
};

}  // namespace ui
