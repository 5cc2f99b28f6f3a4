/*
 * Keeps titles, colours and images per control state and shows those that suit the current state.
 * Setters write one state's slot and then call updateParts, which creates the label and image view
 * when first needed, gives them the resolved values and asks for layout and drawing. Layout
 * measures both parts and sets them side by side, image first, within the content rect. The
 * background image and touch glow are drawn by the button itself.
 */
#include "Platform/UI/Button.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace ui {

Button::Button() : Button(Rect{}) {}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) { setOpaque(false); }

Button::~Button() = default;

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(Rect{}, type); }

const Button::StateContent* Button::contentFor(unsigned state) const {
  // Looks up without inserting, so reading a state leaves no empty slot behind; contentSlot does
  // insert and serves the setters.
  auto it = content_.find(state);
  return it == content_.end() ? nullptr : &it->second;
}

Button::StateContent& Button::contentSlot(unsigned state) { return content_[state]; }

namespace {
// The states to try, most specific first, ending at normal.
std::vector<unsigned> fallbacks(unsigned state) {
  // Selected with Highlighted tries the pair, then Selected, then Normal, while Highlighted with
  // Disabled goes straight to Normal. With all three bits set Selected appears twice, which is
  // harmless because the first match wins.
  std::vector<unsigned> out{state};
  if ((state & ControlState::Selected) && (state & ControlState::Highlighted)) out.push_back(ControlState::Selected);
  if ((state & ControlState::Selected) && (state & ControlState::Disabled)) out.push_back(ControlState::Selected);
  if (state != ControlState::Normal) out.push_back(ControlState::Normal);
  return out;
}
}  // namespace

// Reads exactly the state asked for, with no fallback; currentValue is the one that falls back.
template <class T>
T Button::valueFor(T StateContent::*field, unsigned state) const {
  auto* c = contentFor(state);
  return c ? c->*field : T{};
}

template <class T>
void Button::setValue(T StateContent::*field, T value, unsigned state) {
  // The parts are refreshed whichever state was written, since the current state may fall back to
  // it.
  contentSlot(state).*field = std::move(value);
  updateParts();
}

template <class T>
T Button::currentValue(T StateContent::*field) const {
  // Each field falls back by itself, so a highlighted button can take its image from Highlighted
  // and its title colour from Normal. A null colour or image counts as unset and the search goes
  // on.
  for (unsigned s : fallbacks(state()))
    if (auto* c = contentFor(s); c && c->*field) return c->*field;
  return T{};
}

std::string Button::titleForState(unsigned state) const {
  auto* c = contentFor(state);
  if (c && c->attributedTitle) return c->attributedTitle->string();
  return c && c->title ? *c->title : std::string();
}

void Button::setTitle(const std::string& title, unsigned state) {
  setValue(&StateContent::title, std::optional<std::string>(title), state);
}

ColorRef Button::titleColorForState(unsigned state) const { return valueFor(&StateContent::titleColor, state); }

void Button::setTitleColor(ColorRef color, unsigned state) {
  setValue(&StateContent::titleColor, std::move(color), state);
}

ColorRef Button::titleShadowColorForState(unsigned state) const {
  return valueFor(&StateContent::titleShadowColor, state);
}

void Button::setTitleShadowColor(ColorRef color, unsigned state) {
  setValue(&StateContent::titleShadowColor, std::move(color), state);
}

ImageRef Button::imageForState(unsigned state) const { return valueFor(&StateContent::image, state); }

void Button::setImage(ImageRef image, unsigned state) { setValue(&StateContent::image, std::move(image), state); }

ImageRef Button::backgroundImageForState(unsigned state) const {
  return valueFor(&StateContent::backgroundImage, state);
}

void Button::setBackgroundImage(ImageRef image, unsigned state) {
  setValue(&StateContent::backgroundImage, std::move(image), state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
  setValue(&StateContent::attributedTitle, std::move(title), state);
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
  return valueFor(&StateContent::attributedTitle, state);
}

std::string Button::currentTitle() const {
  // State comes before kind: a plain title for the current state beats an attributed one for
  // Normal, and within a state the attributed title wins. An empty title that was set still ends
  // the search, which lets one state show no title.
  for (unsigned s : fallbacks(state())) {
    auto* c = contentFor(s);
    if (c && c->attributedTitle) return c->attributedTitle->string();
    if (c && c->title) return *c->title;
  }
  return {};
}

ColorRef Button::currentTitleColor() const {
  if (auto color = currentValue(&StateContent::titleColor)) return color;
  // The platform's defaults: white for custom buttons, the tint for system ones.
  if (type_ == ButtonType::Custom) return Color::whiteColor();
  auto tint = tintColor();
  return tint ? tint : Color::rgb(0, 122.0 / 255, 1);
}

ColorRef Button::currentTitleShadowColor() const { return currentValue(&StateContent::titleShadowColor); }

ImageRef Button::currentImage() const { return currentValue(&StateContent::image); }

ImageRef Button::currentBackgroundImage() const { return currentValue(&StateContent::backgroundImage); }

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    // The member must be set before updateParts runs, because updateParts calls titleLabel() while
    // it is null and the two would recurse without end. The same holds for imageView().
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setShadowOffset({0, 0});
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(titleLabel_);
    updateParts();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    // Index 0 puts the image view beneath the title label.
    insertSubview(imageView_, 0);
    updateParts();
  }
  return imageView_;
}

void Button::setContentEdgeInsets(const EdgeInsets& e) {
  contentInsets_ = e;
  setNeedsLayout();
}
void Button::setTitleEdgeInsets(const EdgeInsets& e) {
  titleInsets_ = e;
  setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& e) {
  imageInsets_ = e;
  setNeedsLayout();
}

void Button::stateDidChange() { updateParts(); }

void Button::updateParts() {
  std::string title = currentTitle();
  // Creating a part calls updateParts again, and that inner call finishes the work, so this one
  // returns. With both parts missing, the first call makes the label, the second the image view,
  // and the third fills both in.
  if (!title.empty() && !titleLabel_) {
    titleLabel();  // makes it and comes back here
    return;
  }
  if (currentImage() && !imageView_) {
    imageView();
    return;
  }
  if (titleLabel_) {
    // currentTitle() returns a bare string, so the state that supplied it is searched for again,
    // in the same order, to learn whether its title was attributed.
    std::optional<AttributedString> attributed;
    for (unsigned s : fallbacks(state()))
      if (auto* c = contentFor(s); c && (c->attributedTitle || c->title)) {
        attributed = c->attributedTitle;
        break;
      }
    // Plain text is set only if it differs or if attributed text has to be cleared, which spares
    // the label needless changes.
    if (attributed)
      titleLabel_->setAttributedText(attributed);
    else if (titleLabel_->text() != title || titleLabel_->attributedText())
      titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setShadowColor(currentTitleShadowColor());
    titleLabel_->setHidden(title.empty());
  }
  if (imageView_) {
    imageView_->setImage(currentImage());
    imageView_->setHidden(!currentImage());
  }
  setNeedsLayout();
  setNeedsDisplay();
}

Size Button::titleSize() const {
  // Without a title the size is zero, so the image is placed as if alone.
  if (!titleLabel_ || currentTitle().empty()) return {0, 0};
  return titleLabel_->sizeThatFits({0, 0});
}

Size Button::imageSize() const {
  auto img = currentImage();
  return img ? img->size() : Size{0, 0};
}

Rect Button::backgroundRectForBounds(const Rect& b) const { return b; }

Rect Button::contentRectForBounds(const Rect& b) const { return contentInsets_.inset(b); }

namespace {
// Places a part of size `part` in `r`, its horizontal slot beginning `lead`
// points into a content run `total` points wide.
Rect placePart(const Rect& r, Size part, double lead, double total, ContentHorizontalAlignment h,
               ContentVerticalAlignment v) {
  // In a slot 100 wide at x 0, an image of 20 and a title of 30 make a total of 50. Centred, the
  // image (lead 0) starts at 25 and the title (lead 20) at 45; aligned right, they start at 50 and
  // 70.
  double x = r.x(), y = r.y(), w = part.width, hgt = part.height;
  switch (h) {
    case ContentHorizontalAlignment::Center: x = r.x() + (r.width() - total) / 2 + lead; break;
    case ContentHorizontalAlignment::Left: x = r.x() + lead; break;
    case ContentHorizontalAlignment::Right: x = r.maxX() - total + lead; break;
    // Fill only starts at the left here; the callers have already stretched the width.
    case ContentHorizontalAlignment::Fill: x = r.x() + lead; break;
  }
  switch (v) {
    case ContentVerticalAlignment::Center: y = r.y() + (r.height() - hgt) / 2; break;
    case ContentVerticalAlignment::Top: y = r.y(); break;
    case ContentVerticalAlignment::Bottom: y = r.maxY() - hgt; break;
    case ContentVerticalAlignment::Fill:
      y = r.y();
      hgt = r.height();
      break;
  }
  return {x, y, w, hgt};
}
}  // namespace

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
  Size img = imageSize();
  // No image gives an empty rect at the centre of the content.
  if (img.width <= 0 && img.height <= 0) return {contentRect.midX(), contentRect.midY(), 0, 0};
  Rect r = imageInsets_.inset(contentRect);
  Size title = titleSize();
  // An image larger than its room shrinks to it.
  img.width = std::min(img.width, std::max(0.0, r.width()));
  img.height = std::min(img.height, std::max(0.0, r.height()));
  double total = img.width + title.width;
  // The title counts only for the room the image leaves, so the pair never starts left of the
  // slot: with 60 of room, an image of 20 and a title of 70, the total is 20 + 40 = 60.
  if (total > r.width()) total = img.width + std::max(0.0, std::min(title.width, r.width() - img.width));
  // The image stretches only when there is no title to share the row.
  if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill && title.width <= 0) img.width = r.width();
  return placePart(r, img, 0, total, contentHorizontalAlignment(), contentVerticalAlignment());
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
  Size title = titleSize();
  if (title.width <= 0 && title.height <= 0) return {contentRect.midX(), contentRect.midY(), 0, 0};
  Rect r = titleInsets_.inset(contentRect);
  // The image width is limited by the image's own insets, as in imageRectForContentRect, so that
  // the title's lead matches the width the image is really given.
  Size img = imageSize();
  Rect ir = imageInsets_.inset(contentRect);
  img.width = std::min(img.width, std::max(0.0, ir.width()));
  // A title that does not fit is narrowed (and truncated when drawn).
  title.width = std::max(0.0, std::min(title.width, r.width() - img.width));
  title.height = std::min(title.height, std::max(0.0, r.height()));
  double total = img.width + title.width;
  // The title takes all the width the image leaves, replacing the narrowed value above; total
  // isn't used for Fill.
  if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
    title.width = std::max(0.0, r.width() - img.width);
  return placePart(r, title, img.width, total, contentHorizontalAlignment(), contentVerticalAlignment());
}

void Button::layoutSubviews() {
  Rect content = contentRectForBounds(bounds());
  if (imageView_) imageView_->setFrame(imageRectForContentRect(content));
  if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(content));
}

// The proposed size is ignored. Widths add up and the taller part sets the height: an image of 20
// by 20, a title of 50 by 18 and content insets of 10 all round give 90 by 40. Title and image
// insets aren't counted, and a background image acts as a minimum size.
Size Button::sizeThatFits(Size) const {
  Size img = imageSize();
  Size title = titleSize();
  double w = img.width + title.width + contentInsets_.left + contentInsets_.right;
  double h = std::max(img.height, title.height) + contentInsets_.top + contentInsets_.bottom;
  if (auto bg = currentBackgroundImage()) {
    w = std::max(w, bg->size().width);
    h = std::max(h, bg->size().height);
  }
  return {w, h};
}

void Button::drawRect(GraphicsContext& context, const Rect&) {
  // Drawn before the glow so that the glow lies over it.
  if (auto bg = currentBackgroundImage()) context.drawImage(*bg, backgroundRectForBounds(bounds()));
  if (isHighlighted() && showsTouch_) {
    // The glow under the finger: a soft white disc at the centre.
    Rect b = bounds();
    Rect glow{b.midX() - 20, b.midY() - 20, 40, 40};
    context.fillEllipse(glow, *Color::gray(1, 0.5));
  }
}

bool Button::pointInside(Point p, Event* event) {
  // Custom insets replace the usual test only while the button is enabled and visible. Negative
  // insets widen the touch area: -10 on each side of a 40 by 40 button accepts touches over 60 by
  // 60.
  if (hitTestInsets_.isZero() || !isEnabled() || isHidden()) return Control::pointInside(p, event);
  return hitTestInsets_.inset(bounds()).contains(p);
}

}  // namespace ui
