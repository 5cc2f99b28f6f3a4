/*
 * Measures a person's header row as soon as its raw object is set, so the row height rests on the
 * wrapped name and the counts font alone.
 */
#include "Class/Controllers/Feeds/QVRSSUserDetailCellItem.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVRSSUserDetailCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

QVRSSUserDetailCellItem::QVRSSUserDetailCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVRSSUserDetailCell>();
  setSelectable(false);
  setCellAccessoryType(0);
}

std::shared_ptr<QVPersonItem> QVRSSUserDetailCellItem::personItem() const { return as<QVPersonItem>(); }

void QVRSSUserDetailCellItem::setRawObject(const fnd::Value& raw) {
  QVDefaultCellItem::setRawObject(raw);
  auto person = raw.objectAs<QVPersonItem>();
  // A raw value without a person returns here and leaves all three heights as they were.
  if (!person) return;
  auto nameFont = UIFontTheme::fontWithThemeUIType("|Root|RSS|UserNameLabel");
  const std::string name = person->name().value_or("");
  // An empty name or a missing font counts as 0; a name 22 high over a counts line of 15 gives 22
  // + 110 + 15 + 15 + 30 = 192.
  authorNameHeight_ =
      nameFont && !name.empty()
          ? std::ceil(ui::TextMeasurer::current().boundingSize(name, *nameFont, {kNameWidth, 10000}).height)
          : 0;
  auto countsFont = UIFontTheme::fontWithThemeUIType("|Root|Operation|PlainButton");
  charactersViewHeight_ = countsFont ? countsFont->lineHeight() : 0;
  setCellHeight(authorNameHeight_ + 110 + 15 + charactersViewHeight_ + 30);
}
