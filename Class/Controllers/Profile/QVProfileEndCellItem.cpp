/*
 * Prepares the closing row of a profile list: a fixed 80-point row that cannot be selected, plus
 * the closing text and its measured height. QVProfileEndCell copies both into its second label.
 */
#include "Class/Controllers/Profile/QVProfileEndCellItem.h"

#include "Class/Controllers/Profile/QVProfileEndCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

QVProfileEndCellItem::QVProfileEndCellItem() : QVDefaultCellItem(PlainInit{}) {
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setCellClass<QVProfileEndCell>();
  setSelectable(false);
  setCellHeight(80);
}

void QVProfileEndCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto person = object.objectAs<QVPersonItem>();
  if (!person) return;
  // A missing name leaves just the fixed words.
  extendName_ = person->name().value_or("") + " 加入了Ruxi\n";
  // Font type and width must match the cell's label, which uses kLabelType and the screen width
  // less 20; otherwise the measured height would not fit the drawn text.
  auto font = FWThemeCenter::getInstance()->fontOfThemeType(QVProfileEndCell::kLabelType);
  endLableHeight_ =
      NSStringVyLabelHeight::heightWithFontConstrainedWidth(extendName_, font, UIDeviceTools::screenWidth() - 20);
}
