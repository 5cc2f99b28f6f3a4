/*
 * Creates every button and separator once, hidden, and finds them again by tag, so a new set of
 * words reuses the same views. setValuesWithCharacters hides them all, then walks the items from
 * left to right with a running x that becomes the answered width. A tap goes through buttonPressed
 * to the action of the item its button holds.
 */
#include "Class/Controllers/PostDetail/RXCharactersView.h"

#include "Class/Controllers/RUXI-Common/RXCharacterButton.h"
#include "Class/Controllers/RUXI-Common/RXCharacterItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

RXCharactersView::RXCharactersView(const ui::Rect& frame, long maxCount, unsigned long lineType,
                                   std::optional<std::string> seperatorTheme)
    : ui::View(frame), lineType_(lineType), maxCount_(maxCount) {
  setUserInteractionEnabled(true);
  for (long i = 0; i < maxCount_; ++i) {
    auto button = std::make_shared<RXCharacterButton>();
    button->setTag(100 + i);
    button->setHidden(true);
    button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    // The words are the row's own: they cannot outlive it.
    button->addTarget(
        nullptr, "buttonPressed:", [this](const fnd::ObjectRef& sender) { buttonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
    addSubview(button);
    // The first word has no separator, so tag 200 is never given and separatorWithIndex(0) answers
    // null.
    if (i == 0) continue;
    auto line = std::make_shared<ui::ImageView>(ui::Rect{0, 1, 0.5, bounds().height() - 4});
    if (seperatorTheme) {
      UIImageViewTheme::setThemeUIType(*line, *seperatorTheme);
    } else {
      line->setBackgroundColor(ui::Color::rgb(221 / 255.0, 221 / 255.0, 221 / 255.0));
    }
    line->setTag(200 + i);
    line->setHidden(true);
    addSubview(line);
  }
}

// The cast answers null for a missing tag and for a view of another kind. The tag ranges of
// buttons and separators stay apart only up to 100 words.
std::shared_ptr<RXCharacterButton> RXCharactersView::buttonWithIndex(long index) {
  return std::dynamic_pointer_cast<RXCharacterButton>(viewWithTag(100 + index));
}

std::shared_ptr<ui::ImageView> RXCharactersView::separatorWithIndex(long index) {
  return std::dynamic_pointer_cast<ui::ImageView>(viewWithTag(200 + index));
}

double RXCharactersView::setValuesWithCharacters(const std::vector<std::shared_ptr<RXCharacterItem>>& items) {
  // Hiding everything first clears what a longer earlier list left behind.
  for (long i = 0; i < maxCount_; ++i) {
    if (auto b = buttonWithIndex(i)) b->setHidden(true);
    if (auto s = separatorWithIndex(i)) s->setHidden(true);
  }
  if (lineType_ != 0) return 0;
  double x = leftMargin_;
  double h = bounds().height();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    if (!item) continue;
    const long index = static_cast<long>(i);
    if (item->height != 0) h = item->height;
    if (i > 0) {
      if (auto line = separatorWithIndex(index)) {
        line->setFrame({x, 1, 0.5, h - 4});
        line->setHidden(false);
      }
      // With a left margin of 0, a first word 40 wide and margins of 5, the line stands at 45 and
      // the next word starts at 56.
      x += 2 * item->lineMargin + 1;
    }
    double width = item->fixedWidth;
    // A fixed width is taken as it is; only a measured one is capped. A title of 50 with an icon
    // of 14 and a maxWidth of 60 gives 60, while a maxWidth of 0 means no cap.
    if (width == 0) {
      width = NSStringTheme::widthWithThemeUIType(item->title, item->themeType) + item->iconWidth;
      if (item->maxWidth > 0 && width > item->maxWidth) width = item->maxWidth;
    }
    auto button = buttonWithIndex(index);
    if (!button) continue;
    button->setFrame({x, (bounds().height() - item->height) / 2, width, h});
    button->updateWithCharacterItem(item);
    UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {-item->hitTopOffset, 0, -item->hitBottomOffset, 0});
    x += width;
    if (i + 1 < items.size()) x += item->lineMargin;
  }
  return x;
}

void RXCharactersView::buttonPressed(const fnd::ObjectRef& sender) {
  auto button = std::dynamic_pointer_cast<RXCharacterButton>(sender);
  if (!button) return;
  const auto& item = button->characterItem();
  if (item && item->action) item->action(nullptr);
}
