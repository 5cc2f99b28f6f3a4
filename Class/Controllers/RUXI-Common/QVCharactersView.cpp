/*
 * Lays words out from left to right on a pool of reused buttons and lines. Both setValues methods
 * reset topOffset and tagOffset, hide the pool, set oneLineHeight and let
 * adjustWithOnelineCharacters place each row, then take the width it returns. That method reads
 * those three fields, so a direct caller must set them first. A tap travels back through
 * buttonPressed, which turns the button into its word index for the delegate.
 */
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVCharactersView::QVCharactersView(const ui::Rect& frame, unsigned long charactersCount) : ui::View(frame) {
  // Must be on before setMaxCount, which makes lines only while it is set.
  showSeperationLine = true;
  setMaxCount(charactersCount);
  firstItemAlignmentLeft = true;
  alignmentLeft = false;
  setUserInteractionEnabled(true);
}

void QVCharactersView::setMaxCount(unsigned long count) {
  maxCount_ = count;
  // The pool only grows: a smaller count is stored but removes no buttons.
  for (unsigned long i = buttons_.size(); i < count; ++i) {
    if (i >= 1 && showSeperationLine) {
      auto line = std::make_shared<ui::ImageView>(ui::Rect{0, 2, 1, 11});
      UIImageViewTheme::setThemeUIType(*line, "|Root|TableView|SeperatorLightVImageView");
      line->setHidden(true);
      addSubview(line);
      // Word i has its line in slot i - 1, as word 0 has none. Slots passed over while lines were
      // switched off stay null, hence the null checks where lines are used.
      lineViewArray_.resize(i);
      lineViewArray_[i - 1] = line;
    }
    auto button = std::make_shared<QVCharacterButton>(ui::Rect{});
    button->setHidden(true);
    button->setTag(static_cast<long>(10 + i));
    QVCharacterButton* raw = button.get();
    // The button is owned by this view: its action may hold the view plainly.
    button->addTarget(
        nullptr, "buttonPressed:", [this, raw](const fnd::ObjectRef&) { buttonPressed(*raw); },
        ui::ControlEvent::TouchUpInside);
    button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    addSubview(button);
    buttons_.push_back(button);
  }
}

std::shared_ptr<QVCharacterButton> QVCharactersView::buttonWithIndex(long index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons_.size()) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

void QVCharactersView::paintGray(ui::ImageView& line) const {
  line.setBackgroundColor(ui::Color::grayColor());
  // The themed image would cover the grey background, so it is dropped.
  line.setImage(nullptr);
}

std::shared_ptr<ui::ImageView> QVCharactersView::lineImageViewWithIndex(long index) {
  if (index < 1 || static_cast<size_t>(index - 1) >= lineViewArray_.size()) return nullptr;
  auto line = lineViewArray_[static_cast<size_t>(index - 1)];
  if (line && seperationLineColorIsGray) paintGray(*line);
  return line;
}

void QVCharactersView::setAllLineImageViewGray() {
  if (!seperationLineColorIsGray) return;
  for (auto& line : lineViewArray_)
    if (line) paintGray(*line);
}

void QVCharactersView::hideAll() {
  for (const auto& v : subviews()) {
    bool part = dynamic_cast<ui::ImageView*>(v.get()) || dynamic_cast<ui::Button*>(v.get());
    // Sets both ways: image views and buttons are hidden, and a subview of another kind is made
    // visible.
    v->setHidden(part);
  }
}

void QVCharactersView::setValuesWithCharacters(const Row& characters) {
  topOffset = topMargin;
  tagOffset = 0;
  hideAll();
  oneLineHeight = frame().height();
  double width = adjustWithOnelineCharacters(characters);
  ui::Rect f = frame();
  setFrame({f.x(), f.y(), width, f.height()});
}

void QVCharactersView::setValuesWithCharacterRows(const std::vector<Row>& rows) {
  topOffset = topMargin;
  tagOffset = 0;
  hideAll();
  double widest = 0;
  if (!rows.empty()) {
    // For height 60, topMargin 6 and three rows, each row gets (60 - 12) / 3 = 16 points and the
    // tops are 6, 22 and 38.
    oneLineHeight = (frame().height() - 2 * topMargin) / static_cast<double>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      topOffset = topMargin + static_cast<double>(r) * oneLineHeight;
      widest = std::max(widest, adjustWithOnelineCharacters(rows[r]));
      // After a first row of three words, the second row's words start at index 3, so they use
      // buttons of their own.
      tagOffset += rows[r].size();
    }
  }
  ui::Rect f = frame();
  setFrame({f.x(), f.y(), widest, f.height()});
}

double QVCharactersView::adjustWithOnelineCharacters(const Row& characters) {
  double x = 0;
  double h = oneLineHeight;
  for (size_t i = 0; i < characters.size(); ++i) {
    const QVUICharacter& word = *characters[i];
    long index = static_cast<long>(i + tagOffset);
    // h outlives the loop pass: a height given by one word also holds for the following words that
    // give none.
    if (word.height != 0) h = word.height;
    if (i > 0 && showSeperationLine) {
      if (auto line = lineImageViewWithIndex(index)) {
        line->setFrame({x, ui::floorSingle((oneLineHeight - lineHeight) / 2) + topOffset, 1, lineHeight});
        line->setHidden(false);
      }
      // The extra 1 is the line's own width. With margins of 5, a first word 30 wide puts the line
      // at 35 and the next word at 35 + 5 + 1 = 41. The step is taken even if no line view exists.
      x += word.lineMargin + 1;
    }
    double width = word.fixedWidth;
    if (width == 0) {
      // The icon allowance holds the word's own picture: a wider picture would
      // squeeze the title into "…".
      double icon = word.iconWidth;
      if (icon > 0)
        if (auto image = FWThemeCenter::getInstance()->imageOfThemeType(word.themeType))
          icon = std::max(icon, image->size().width);
      width = ui::ceilSingle(NSStringTheme::widthWithThemeUIType(word.title, word.themeType)) + icon;
    }
    // The cap applies to fixed widths as well as measured ones.
    if (word.maxWidth > 0) width = std::min(width, word.maxWidth);

    // Words beyond the pool get no button but still take up width.
    if (auto button = buttonWithIndex(index)) {
      button->imageView()->setFrame({});
      button->setFrame({x, ui::floorSingle((oneLineHeight - h) / 2) + topOffset, width, h});
      button->setHidden(false);
      UIButtonTheme::setThemeUIType(*button, word.themeType);
      button->setTitle(word.title, ui::ControlState::Normal);
      button->setEnabled(word.enabled);
      button->setAlignmentLeft(firstItemAlignmentLeft && i == 0);
      if (alignmentLeft) {
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setAlignmentLeft(!word.imageRight);
      }
      // Comes after the left case, so centring wins when both flags are set.
      if (alignmentCenter) button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
      if (word.imageRight) {
        // The insets below need the title and icon widths that result from the new theme and
        // title, so layout has to run first.
        button->layoutIfNeeded();
        double tw = button->titleLabel()->frame().width(), iw = button->imageView()->frame().width();
        // Opposite insets shift without resizing. With a title 30 wide and an icon 8 wide, the
        // title moves left by 8 and the icon right by 35, which swaps them with a 5-point gap; the
        // icon also rises by 1.
        button->setImageEdgeInsets({-1, tw + 5, 1, -(tw + 5)});
        button->setTitleEdgeInsets({0, -iw, 0, iw});
      }
      if (word.touchOffSetTop != 0 || word.touchOffSetBottom != 0) {
        UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {-word.touchOffSetTop, 0, -word.touchOffSetBottom, 0});
      } else {
        // Negative insets extend the touch area: a 20-point button in a 44-point row gets -12
        // above and below, filling the row.
        double pad = -ui::floorSingle((oneLineHeight - h) / 2);
        UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {pad, 0, pad, 0});
      }
    }
    x += width;
    // The last word has no margin after it, but its rightMarginOffset still counts towards the
    // row's width.
    if (i + 1 < characters.size()) x += word.lineMargin;
    x += word.rightMarginOffset;
  }
  return x;
}

void QVCharactersView::buttonPressed(QVCharacterButton& button) {
  auto d = delegate();
  if (!d || !d->respondsToButtonDidPressed()) return;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].get() == &button) {
      // Holds the view alive during the callback, in which the delegate may drop its last
      // reference. This needs the view to be owned by a shared_ptr.
      auto self = shared_from_this();
      d->charactersViewButtonDidPressedWithIndex(*this, static_cast<long>(i));
      return;
    }
}
