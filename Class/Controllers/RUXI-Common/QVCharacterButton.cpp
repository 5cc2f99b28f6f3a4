/*
 * Lets the base class lay the button out, then, when left-aligned, moves icon and title sideways
 * without resizing them; a zero-width icon leaves the title in place.
 */
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

void QVCharacterButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  if (!alignmentLeft_) return;
  auto image = imageView();
  ui::Rect f = image->frame();
  image->setFrame({0, f.y(), f.width(), f.height()});
  if (f.width() > 0) {
    auto title = titleLabel();
    ui::Rect t = title->frame();
    title->setFrame({f.width() + 3, t.y(), t.width(), t.height()});
  }
}
