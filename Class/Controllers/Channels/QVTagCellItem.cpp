/*
 * Turns a list of tags into button rects, the fold and add button rects and the row's height.
 * setRawObject stores the list and runs layoutTags, a single left-to-right pass that wraps when
 * the next button does not fit. The setters for the fold line, hot index and fold title start no
 * layout, so they belong before setRawObject; setDisplayAllTags does lay out again.
 */
#include "Class/Controllers/Channels/QVTagCellItem.h"

#include "Class/Controllers/Channels/QVTagButton.h"
#include "Class/Controllers/Channels/QVTagCell.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVTagCellItem::QVTagCellItem(std::optional<std::string> addStringFull, std::optional<std::string> addStringEmpty)
    : addStringFull_(std::move(addStringFull)), addStringEmpty_(std::move(addStringEmpty)) {
  addString_ = addStringFull_;
  setCellClass<QVTagCell>();
  setAccessoryThemeUIType(std::string());
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setCellHeight(50);
  setCellWidth(UIDeviceTools::screenWidth());
}

std::shared_ptr<QVTagCellItem> QVTagCellItem::initWithAddStringFullAddStringEmpty(std::optional<std::string> full,
                                                                                  std::optional<std::string> empty) {
  return std::make_shared<QVTagCellItem>(std::move(full), std::move(empty));
}

void QVTagCellItem::setRawObject(const fnd::Value& object) {
  const fnd::Array* tags = object.arrayPtr();
  if (!tags) return;
  QVDefaultCellItem::setRawObject(object);
  layoutTags(*tags);
}

std::vector<std::string> QVTagCellItem::tagNames() const {
  std::vector<std::string> names;
  if (const fnd::Array* tags = rawObject().arrayPtr())
    for (const auto& entry : *tags)
      if (auto tag = entry.objectAs<QVTagItem>()) names.push_back(tag->tag().value_or(""));
  return names;
}

void QVTagCellItem::setDisplayAllTags(bool all) {
  if (all == displayAllTags_) return;
  displayAllTags_ = all;
  // Passing the stored list back in repeats the layout with the new flag; with no list stored yet,
  // the flag waits for the first one.
  setRawObject(rawObject());
}

void QVTagCellItem::disablePostTagged() {
  // layoutTags refills addString_ from the other two, so clearing addString_ alone would bring the
  // button back at the next layout.
  addStringEmpty_.reset();
  addStringFull_.reset();
  addString_.reset();
}

void QVTagCellItem::layoutTags(const fnd::Array& tags) {
  const double W = cellWidth() - 20;
  double height = 12;
  moreButtonRect_ = ui::Rect{};
  double x = 10;
  bool folded = false;
  if (tags.empty()) {
    addString_ = addStringEmpty_;
    tagButtonRects_.reset();
  } else {
    addString_ = addStringFull_;
    std::vector<ui::Rect> rects;
    double remaining = W;
    long lines = 0;
    const size_t count = std::min(tags.size(), kMaxTags);
    for (size_t i = 0; i < count; ++i) {
      auto tag = tags[i].objectAs<QVTagItem>();
      const std::string name = tag ? tag->tag().value_or("") : std::string();
      const ui::Size size = QVTagButton::buttonSizeWithTitleConstrainedToWidth(name, W);
      // A button is at most W wide, so it fits on a fresh line and the first tag never wraps.
      if (size.width > remaining) {
        ++lines;
        // lines counts the full lines, so a limit of 1 folds at the first wrap.
        if (lines >= foldLineNumber_ && !displayAllTags_) {
          // Fold: the " ... " button after the last tag that fits, else in its place.
          const ui::Size more = QVTagButton::buttonSizeWithTitleConstrainedToWidth(moreString_, W);
          // W + 10 - x is the room left on the line. A cell width of 320 puts the right edge at
          // 310; at x 280 a 45-wide fold button does not fit in the 30 left, so the last tag gives
          // up its place.
          if (W + 10 - x < more.width && !rects.empty()) {
            x -= rects.back().size.width + 5;
            rects.pop_back();
          }
          moreButtonRect_ = ui::Rect{x, height, more.width, more.height};
          folded = true;
          break;
        }
        height += kButtonLineHeight;
        remaining = W;
        x = 10;
      }
      rects.push_back(ui::Rect{x, height, size.width, QVTagButton::kHeight});
      remaining -= size.width + 5;
      x += size.width + 5;
      if (static_cast<long>(i) + 1 == hotTagBeginIndex_) x += 5;
    }
    tagButtonRects_ = std::move(rects);
  }
  if (!addString_ || folded) {
    addButtonRect_ = ui::Rect{};
  } else {
    // An empty list gets an add button across the row; otherwise it is 44 wide and moves to a new
    // line when less is left.
    const double A = tags.empty() ? W - 2 : 44;
    if (W + 10 - x < A) {
      height += kButtonLineHeight;
      x = 10;
    }
    addButtonRect_ = ui::Rect{x + 1, height, A, QVTagButton::kHeight};
  }
  // One line gives 12 + 36 + 4 = 52, two give 88.
  setCellHeight(height + kButtonLineHeight + 4);
}
