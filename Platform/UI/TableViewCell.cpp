/*
 * Builds a table row from lazily made subviews and paints its simple controls by hand. Setters
 * that affect the geometry store a value and mark the cell; layoutSubviews and drawRect later work
 * everything out from that stored state. Both read editing_, editingStyle_, accessoryView_ and
 * deleteButton_, one to place the content view and the other to paint in the space left beside it,
 * so their conditions have to stay in step. Back to front, the siblings are the background view,
 * the selected background and the content view. applyHighlight turns selected_ and highlighted_
 * into what the user sees.
 */
#include "Platform/UI/TableViewCell.h"

#include <algorithm>

#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, kDefaultHeight}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  // Made up front, unlike the other parts: the lazy getters add to it and the selected background
  // is inserted relative to it, so it must exist before any of them runs. It is not opaque, so the
  // backgrounds behind it show through.
  contentView_ = std::make_shared<View>(bounds());
  contentView_->setOpaque(false);
  addSubview(contentView_);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(Color::clearColor());
    textLabel_->setFont(style_ == TableViewCellStyle::Subtitle ? Font::boldSystemFont(18) : Font::boldSystemFont(17));
    textLabel_->setHighlightedTextColor(Color::whiteColor());
    contentView_->addSubview(textLabel_);
    // The new label has no useful frame until layoutSubviews places it for the style.
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Callers must check for null here; textLabel and imageView always return a view.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setBackgroundColor(Color::clearColor());
    detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 14 : 17));
    detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? Color::rgb(0.56, 0.56, 0.58)
                                                                        : Color::blackColor());
    detailTextLabel_->setHighlightedTextColor(Color::whiteColor());
    if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
  if (t == accessoryType_) return;
  accessoryType_ = t;
  setNeedsLayout();
  setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
  if (v == accessoryView_) return;
  // The old view has to leave the cell before the pointer is replaced, or it would stay on screen
  // with nothing here referring to it.
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(v);
  // Added to the cell itself, not to the content view, because layoutSubviews narrows the content
  // view to make room for it.
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
  setNeedsDisplay();
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
  if (!selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>(bounds());
    selectedBackgroundView_->setBackgroundColor(Color::gray(0.85));
    // Starts hidden, since merely asking for the view must not make the row look selected;
    // applyHighlight reveals it.
    selectedBackgroundView_->setHidden(true);
    insertSubviewBelow(selectedBackgroundView_, contentView_);
    setNeedsLayout();
  }
  return selectedBackgroundView_;
}

// Passing null drops the custom view, and the next highlight then makes the grey default again
// through selectedBackgroundView().
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(v);
  if (selectedBackgroundView_) {
    insertSubviewBelow(selectedBackgroundView_, contentView_);
    // The new view arrives with its own hidden flag, so the current selection state is applied to
    // it at once.
    applyHighlight();
  }
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  // Index 0 keeps it behind a selected background that was inserted earlier.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableViewCell::applyHighlight() {
  bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  // Called only for its side effect of making the default view. It runs just when the highlight is
  // on, so a row that is never selected does not pay for one.
  if (on) selectedBackgroundView();
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!on);
  // Every label and image view in the content shows its highlighted look (a
  // subclass may refuse it).
  std::vector<View*> stack{contentView_.get()};
  // Walks the whole content tree with an explicit stack, so labels and images nested in a caller's
  // own container views are reached too.
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    if (auto* label = dynamic_cast<Label*>(v)) label->setHighlighted(on);
    if (auto* image = dynamic_cast<ImageView*>(v)) image->setHighlighted(on);
    for (auto& sub : v->subviews()) stack.push_back(sub.get());
  }
  setNeedsDisplay();
}

void TableViewCell::setSelected(bool selected, bool animated) {
  selected_ = selected;
  applyHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  highlighted_ = highlighted;
  applyHighlight();
}

void TableViewCell::setEditing(bool editing, bool animated) {
  if (editing == editing_) return;
  editing_ = editing;
  // Leaving edit mode also takes away a confirmation that is still showing.
  if (!editing_) hideDeleteConfirmation();
  if (animated) View::animate(0.3, [this] { layoutIfNeeded(); });
  setNeedsLayout();
  setNeedsDisplay();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle s) {
  if (s == editingStyle_) return;
  editingStyle_ = s;
  setNeedsLayout();
  setNeedsDisplay();
}

void TableViewCell::prepareForReuse() {
  hideDeleteConfirmation();
  // The flags are cleared directly and applied once, without going through the virtual setters.
  // Texts, image, accessory and custom backgrounds are kept, so whoever fills the row again must
  // overwrite them.
  selected_ = false;
  highlighted_ = false;
  applyHighlight();
  editing_ = false;
  setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, ColorRef color, double leftInset) {
  // The table sets it at every layout pass; only a change is drawn again.
  if (shown == separator_ && color == separatorColor_ && leftInset == separatorInset_) return;
  separator_ = shown;
  separatorColor_ = std::move(color);
  separatorInset_ = leftInset;
  setNeedsDisplay();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onConfirm) {
  // Removes an earlier button first, so at most one is ever attached.
  hideDeleteConfirmation();
  deleteButton_ = std::make_shared<Button>(Rect{});
  deleteButton_->setTitle(title, 0);
  deleteButton_->setTitleColor(Color::whiteColor(), 0);
  deleteButton_->setBackgroundColor(Color::rgb(1, 0.23, 0.19));
  // The title's width at 15 points plus 30 points of padding. layoutSubviews reads this width back
  // from the button's frame, so it must be set here.
  double w = TextMeasurer::current().lineWidth(title, *Font::systemFont(15)) + 30;
  deleteButton_->setFrame({bounds().width() - w, 0, w, bounds().height()});
  deleteButton_->addTarget(
      nullptr, "commitDelete", [confirm = std::move(onConfirm)](const fnd::ObjectRef&) { confirm(); },
      0x40 /* touch up inside */);
  addSubview(deleteButton_);
  setNeedsLayout();
  setNeedsDisplay();
}

void TableViewCell::hideDeleteConfirmation() {
  // Returning early lets callers use this without checking whether a button is showing.
  if (!deleteButton_) return;
  deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  setNeedsLayout();
  setNeedsDisplay();
}

// Width taken from the content at the right. A custom view 20 points wide reserves 20 + 15 = 35,
// which puts the content's right edge exactly at the view's left edge.
double TableViewCell::accessoryReserve() const {
  if (accessoryView_) return accessoryView_->frame().width() + kMargin;
  return accessoryType_ == TableViewCellAccessoryType::None ? 0 : kAccessoryWidth;
}

// Places the content view first, then the parts inside it, because the second half measures
// against the content view's new bounds. The accessory view and the delete button keep their own
// widths and only get new positions.
void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  double left = editing_ && editingStyle_ != TableViewCellEditingStyle::None ? kEditingIndent : 0;
  double right = editing_ ? 0 : accessoryReserve();
  if (deleteButton_) {
    double w = deleteButton_->frame().width();
    deleteButton_->setFrame({b.width() - w, 0, w, b.height()});
    // The content slides left under the button instead of shrinking. While editing with an 80
    // point button, left is 38 - 80 = -42.
    left -= w;
    right = 0;
  }
  // Only a positive left costs width. In a 320 point row, editing gives 320 - 38 = 282, while a
  // left of -42 keeps the full 320 and moves part of it off the edge.
  contentView_->setFrame({left, 0, std::max(0.0, b.width() - right - std::max(0.0, left)), b.height()});
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  if (accessoryView_) {
    Rect a = accessoryView_->frame();
    accessoryView_->setFrame({b.width() - kMargin - a.width(), (b.height() - a.height()) / 2, a.width(), a.height()});
    accessoryView_->setHidden(editing_ || deleteButton_ != nullptr);
  }

  Rect c = contentView_->bounds();
  double x = kMargin;
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    imageView_->setFrame({kMargin, (c.height() - s.height) / 2, s.width, s.height});
    x = kMargin + s.width + kMargin;
  } else if (imageView_) {
    // Without an image the view collapses and x stays at the margin, so the text does not leave a
    // gap. With a 29 point image the text starts at 15 + 29 + 15 = 59.
    imageView_->setFrame({});
  }
  double avail = std::max(0.0, c.width() - x - kMargin);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({x, 0, avail, c.height()});
      break;
    case TableViewCellStyle::Value1:
    case TableViewCellStyle::Value2: {
      // The detail takes what it needs at the right; the title the rest.
      double dw = 0;
      if (detailTextLabel_ && !detailTextLabel_->text().empty())
        dw = std::min(avail, detailTextLabel_->sizeThatFits({avail, c.height()}).width);
      if (style_ == TableViewCellStyle::Value2) {
        // A fixed title column of up to 91 points, then a gap of 6: with 290 available the detail
        // starts at x + 97 and gets 193.
        double tw = std::min(avail, 91.0);
        if (textLabel_) textLabel_->setFrame({x, 0, tw, c.height()});
        if (detailTextLabel_) detailTextLabel_->setFrame({x + tw + 6, 0, std::max(0.0, avail - tw - 6), c.height()});
      } else {
        if (detailTextLabel_) detailTextLabel_->setFrame({x + avail - dw, 0, dw, c.height()});
        // The 6 point gap is taken only when there is a detail. With 290 available and a detail of
        // 60, the title gets 224.
        if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, avail - dw - (dw > 0 ? 6 : 0)), c.height()});
      }
      break;
    }
    case TableViewCellStyle::Subtitle: {
      double th = textLabel_ ? textLabel_->font()->lineHeight() : 0;
      double dh = detailTextLabel_ && !detailTextLabel_->text().empty() ? detailTextLabel_->font()->lineHeight() : 0;
      // The two lines are centred as one block. An empty detail counts as zero height, so a lone
      // title sits in the middle.
      double top = (c.height() - th - dh) / 2;
      if (textLabel_) textLabel_->setFrame({x, top, avail, th});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, top + th, avail, dh});
      break;
    }
  }
}

void TableViewCell::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  // Drawn in the strip that the editing indent frees: the disc spans x 10 to 32, inside the 38
  // points.
  if (editing_ && editingStyle_ == TableViewCellEditingStyle::Delete && !deleteButton_) {
    // The delete control: a red disc with a white bar.
    Rect disc{10, (b.height() - 22) / 2, 22, 22};
    context.fillEllipse(disc, *Color::rgb(1, 0.23, 0.19));
    context.fillRect({disc.x() + 5, disc.midY() - 1, 12, 2}, *Color::whiteColor());
  }
  // The same cases in which layoutSubviews reserves room for a drawn accessory.
  if (!accessoryView_ && !editing_ && !deleteButton_) {
    // Anchor of the drawn shapes. At 320 by 44 it is (301, 22), so the plain chevron runs from
    // (297, 15) to its tip at (304, 22) and back to (297, 29).
    double cx = b.width() - kMargin - 4, cy = b.height() / 2;
    auto grey = Color::rgb(0.78, 0.78, 0.8);
    switch (accessoryType_) {
      case TableViewCellAccessoryType::DisclosureIndicator:
        context.strokeLine({cx - 4, cy - 7}, {cx + 3, cy}, 2, *grey);
        context.strokeLine({cx + 3, cy}, {cx - 4, cy + 7}, 2, *grey);
        break;
      case TableViewCellAccessoryType::Checkmark: {
        auto tint = Color::rgb(0, 0.48, 1);
        context.strokeLine({cx - 10, cy}, {cx - 5, cy + 5}, 2, *tint);
        context.strokeLine({cx - 5, cy + 5}, {cx + 4, cy - 6}, 2, *tint);
        break;
      }
      case TableViewCellAccessoryType::DetailDisclosureButton:
        context.strokeRoundedRect({cx - 16, cy - 11, 22, 22}, 11, 1, *Color::rgb(0, 0.48, 1));
        context.strokeLine({cx + 8, cy - 7}, {cx + 13, cy}, 2, *grey);
        context.strokeLine({cx + 13, cy}, {cx + 8, cy + 7}, 2, *grey);
        break;
      case TableViewCellAccessoryType::None: break;
    }
  }
  // Half a point high on the bottom edge; an inset wider than the row gives zero width, not a
  // negative one.
  if (separator_ && separatorColor_)
    context.fillRect({separatorInset_, b.height() - 0.5, std::max(0.0, b.width() - separatorInset_), 0.5},
                     *separatorColor_);
}

}  // namespace ui
