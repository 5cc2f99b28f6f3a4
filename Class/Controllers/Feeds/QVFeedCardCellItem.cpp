/*
 * Measures a card once, when it is set, and keeps the results for QVFeedCardCell to read while
 * laying out. The theme names used here must match the cell's, or the measured sizes will not fit
 * the drawn text.
 */
#include "Class/Controllers/Feeds/QVFeedCardCellItem.h"

#include "Class/Controllers/Feeds/QVFeedCardCell.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

QVFeedCardCellItem::QVFeedCardCellItem() {
  setCellClass<QVFeedCardCell>();
  setCellSelectionStyle(1);
  setCellAccessoryType(0);
  setAccessoryThemeUIType(std::string());
  setSelectable(true);
  setShowTopShadow(false);
  setShowSeperatorLine(false);
  setCellHeight(kDefaultHeight);
}

void QVFeedCardCellItem::setRawObject(const fnd::Value& object) {
  if (auto card = object.objectAs<QVFeedCardItem>()) {
    const double width = ui::Screen::main().size().width;
    const std::string detail = card->detail().value_or("");
    textHeight_ = detail.empty() ? 0
                                 : NSStringTheme::heightWithThemeUITypeConstrainedWidth(
                                       detail, "|Root|Feeds|PostFeedCaptionLabel", width - 2 * kTextMargin);
    // On a screen 320 wide with text 40 high this is 320 + 15 + 40 + 15 + 55 = 445; a card without
    // text gives 405.
    setCellHeight(width + kTextMargin + textHeight_ + kTextMargin + kBottomHeight);
    buttonWidth_ = NSStringTheme::widthWithThemeUIType(card->buttonText().value_or(""), "|Root|Feeds|FeedCardButton") +
                   kButtonPadding;
  }
  QVDefaultCellItem::setRawObject(object);
}
