/*
 * Works out, apart from any cell, how tall the profile header's centre block is and whether it
 * must move up. The constructor makes the row a square that cannot be selected; setRawObject then
 * measures the person's signature and checks the block against that height. QVProfileCell reads
 * the results in its setItem.
 */
#include "Class/Controllers/Profile/QVProfileCellItem.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Profile/QVProfileCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Tools.h"

QVProfileCellItem::QVProfileCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVProfileCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(false);
  setShowSeperatorLine(false);
  setCellHeight(UIDeviceTools::screenWidth());
}

void QVProfileCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto person = object.objectAs<QVPersonItem>();
  if (!person) return;
  // Starts again from the base height, so repeated calls do not add up.
  profileInfoHeight_ = 113;
  const std::string signature = person->signature().value_or("");
  // The trimmed text only decides whether there is a signature; the untrimmed one is measured.
  // With a font the height is capped at 6 lines: at 15 points a line, 120 measured becomes 90 and
  // the block 113 + 90 + 5 = 208.
  if (!fnd::trimWhitespaceAndNewlines(signature).empty()) {
    auto font = FWThemeCenter::getInstance()->fontOfThemeType("|Root|Profile|SignatureLabel");
    const double width = UIDeviceTools::screenWidth() - 30;
    const double measured = NSStringVyLabelHeight::heightWithFontConstrainedWidth(signature, font, width);
    signatureHeight_ = font ? std::min(measured, 6 * UIFontTools::ceilLineHeight(*font)) : measured;
    profileInfoHeight_ += signatureHeight_ + 5;
  }
  if (person->verified() || person->verifiedByQQWeibo() || person->verifiedByWeibo()) profileInfoHeight_ += 20;
  // 65 is the block's top and 50 the counters' height in QVProfileCell, so the numbers must change
  // together. A row of 320 with a block of 208 leaves -3, less than 30, so the block moves up.
  if (cellHeight() - profileInfoHeight_ - 65 - 50 < 30) shouldOffSetInfoView_ = true;
}
