/*
 * Builds and runs a notice card on top of PopupCard. A showing stores its texts and items, has
 * layOverWindow provide the layer and card, lets setupUI fill the card from top to bottom, and
 * then springs it open; that order matters because setupUI and springOpen use the card without
 * checking that it exists. The button handlers read the stored items when pressed, and the close
 * button and both text buttons end in fadeOut.
 */
#include "Class/Controllers/RUXI-Common/JXShowReminderView.h"

#include "Class/Controllers/RUXI-Common/JXShowReminderButtonItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// The card's side margin by screen width: 25 up to 320 points, 40 up to 375.
double reminderSideMargin() {
  switch (UIDeviceTools::screenMode()) {
    case 0: return 25;
    case 1: return 40;
    default: return 60;
  }
}

std::shared_ptr<ui::Button> reminderTextButton(const ui::Rect& frame, const std::string& title) {
  auto b = std::make_shared<ui::Button>(frame);
  b->setTitle(title, ui::ControlState::Normal);
  b->titleLabel()->setFont(ui::Font::boldSystemFont(18));
  b->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  return b;
}

}  // namespace

JXShowReminderView::JXShowReminderView() {
  seperateLine_ = std::make_shared<ui::View>(ui::Rect{});
  seperateLine_->setBackgroundColor(UIColorJX::JXLineColor());
  double sw = UIDeviceTools::screenWidth(), sh = UIDeviceTools::screenHeight();
  horizeLine_ = std::make_shared<ui::View>(ui::Rect{sw / 2, sh - 50, 10, 20});
  horizeLine_->setBackgroundColor(UIColorJX::JXLineColor());
}

void JXShowReminderView::setShowReminderViewWithtopTitleButtonArrayMessageArrIsbgViewEnable(
    const std::string& topTitle, const Items& buttons, const std::vector<std::string>& messages, bool bgViewEnable) {
  topTitle_ = topTitle;
  buttonArray_ = buttons;
  messageArray_ = messages;
  setIsbgViewEnable(bgViewEnable);
  const double m = reminderSideMargin();
  // The 200 and 300 are provisional: setupUI replaces them once the content is measured, but
  // builds on the width. At 375 points wide the margin is 40, so a new card is 295 wide.
  layOverWindow({m, 200, UIDeviceTools::screenWidth() - 2 * m, 300});
  setupUI();
  // A spring of an earlier showing that still runs is dropped: this showing
  // springs open on its own.
  springOpen(false);
}

void JXShowReminderView::setupUI() {
  auto card = contentView();
  // A card still on screen from an earlier showing starts empty again.
  UIViewTools::removeAllSubviews(*card);
  // springOpen scales the card down to a dot, and a scaled card would give a wrong frame, so the
  // scale is cleared before the width is read.
  card->setTransform(ui::AffineTransform::identity());
  double w = card->frame().width();
  auto self = std::static_pointer_cast<JXShowReminderView>(shared_from_this());

  closeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 5, 44, 44});
  closeButton_->setImage(ui::Image::imageNamed("close_button"), ui::ControlState::Normal);
  closeButton_->addTarget(self, &JXShowReminderView::closeButtonClick, ui::ControlEvent::TouchUpInside,
                          "closeButtonClick:");
  card->addSubview(closeButton_);

  topLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 35, w, 24});
  topLabel_->setFont(ui::Font::systemFont(24));
  topLabel_->setTextAlignment(ui::TextAlignment::Center);
  topLabel_->setText(topTitle_);
  card->addSubview(topLabel_);
  std::shared_ptr<ui::View> last = topLabel_;

  // Only the first item decides the centring; with no items, or a null first one, the texts are
  // left-aligned.
  bool centred = !buttonArray_.empty() && buttonArray_.front() && buttonArray_.front()->isMessageCenter();
  bool bullets = messageArray_.size() >= 2;
  auto font = ui::Font::systemFont(UIDeviceTools::screenMode() == 0 ? 14 : 15);
  for (size_t i = 0; i < messageArray_.size(); ++i) {
    // Each row hangs off the bottom of the one before. The title ends at 35 + 24 = 59, so the
    // first row starts at 84, and later rows leave a gap of 10.
    double top = UIViewTools::bottom(*last) + (i == 0 ? 25 : 10);
    auto row = std::make_shared<ui::View>(ui::Rect{30, top, w - 60, 0});
    double textLeft = 0, textWidth = w - 50;
    if (bullets) {
      auto bullet = std::make_shared<ui::Label>(ui::Rect{0, 0, 10, 13});
      bullet->setText("•");
      row->addSubview(bullet);
      textLeft = 15;
      textWidth = w - 65;
    }
    auto text = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, textWidth, 0});
    text->setText(messageArray_[i]);
    text->setNumberOfLines(0);
    text->setTextColor(UIColorJX::JXBlackColor());
    text->setFont(font);
    text->setTextAlignment(centred ? ui::TextAlignment::Center : ui::TextAlignment::Left);
    // Measured with the same font and width as the label, so the wrapped text fits; the row takes
    // this height too, because the next row is placed from its bottom.
    double h = NSStringVyLabelHeight::heightWithFontConstrainedWidth(messageArray_[i], font, textWidth);
    UIViewTools::setHeight(*text, h);
    row->addSubview(text);
    UIViewTools::setHeight(*row, h);
    card->addSubview(row);
    last = row;
  }

  size_t n = buttonArray_.size();
  if (n > 0) {
    // One point is kept back for the divider: with two buttons on a 295-point card each is 147
    // wide, the divider sits at 147 and the second button runs from 148 to 295.
    double bw = n == 1 ? w : (w - 1) / static_cast<double>(n);
    const auto& firstItem = buttonArray_[0];
    auto first = reminderTextButton({0, UIViewTools::bottom(*last) + 25, bw, 50},
                                    firstItem ? firstItem->buttonTitle() : std::string());
    first->addTarget(self, "leftButtonAction",
                     fnd::guard(this, [](JXShowReminderView& view, const fnd::ObjectRef&) { view.leftButtonAction(); }),
                     ui::ControlEvent::TouchUpInside);
    card->addSubview(first);
    if (n >= 2) {
      horizeLine_->setFrame({UIViewTools::right(*first), UIViewTools::top(*first) + 16, 1, 17});
      card->addSubview(horizeLine_);
      const auto& secondItem = buttonArray_[1];
      auto second = reminderTextButton({UIViewTools::right(*horizeLine_), UIViewTools::top(*first), bw, 50},
                                       secondItem ? secondItem->buttonTitle() : std::string());
      second->addTarget(
          self, "rightButtonAction",
          fnd::guard(this, [](JXShowReminderView& view, const fnd::ObjectRef&) { view.rightButtonAction(); }),
          ui::ControlEvent::TouchUpInside);
      card->addSubview(second);
    }
    seperateLine_->setFrame({});
    UIViewTools::setLeft(*seperateLine_, 0);
    // The bottom is set while the height is still zero, which puts the line's top at the buttons'
    // top edge; with the height set first it would sit a point higher.
    UIViewTools::setBottom(*seperateLine_, UIViewTools::top(*first));
    UIViewTools::setWidth(*seperateLine_, w);
    UIViewTools::setHeight(*seperateLine_, 1);
    card->addSubview(seperateLine_);
    UIViewTools::setHeight(*card, UIViewTools::bottom(*first));
  } else {
    UIViewTools::setHeight(*card, UIViewTools::bottom(*last));
  }
  // Centring needs the final height, so it comes last: a 177-point card on a 667-point screen
  // starts at 245.
  UIViewTools::setTop(*card, (UIDeviceTools::screenHeight() - card->frame().height()) / 2);
}

void JXShowReminderView::closeButtonClick(const fnd::ObjectRef&) { dismissWithAnimated(true); }

void JXShowReminderView::leftButtonAction() {
  // The item's block runs to its end before the fade starts; a null item or an empty block just
  // closes the card.
  if (!buttonArray_.empty() && buttonArray_[0] && buttonArray_[0]->buttonAction()) buttonArray_[0]->buttonAction()();
  dismissWithAnimated(true);
}

void JXShowReminderView::rightButtonAction() {
  if (buttonArray_.size() >= 2 && buttonArray_[1] && buttonArray_[1]->buttonAction()) buttonArray_[1]->buttonAction()();
  dismissWithAnimated(true);
}

// Neither duration is zero, so fadeOut animates in both cases and the views leave only when the
// fade ends.
void JXShowReminderView::dismissWithAnimated(bool animated) { fadeOut(animated ? 0.15 : 0.1, animated); }

// The divider views are left alone, because only the constructor makes them and setupUI uses them
// unchecked.
void JXShowReminderView::resetForTesting() {
  resetCard();
  closeButton_.reset();
  topLabel_.reset();
  topTitle_.clear();
  buttonArray_.clear();
  messageArray_.clear();
}

// Back to hidden between tests.
RUXI_RESET_HOOK(JXShowReminderView, 0) { JXShowReminderView::getInstance()->resetForTesting(); }
