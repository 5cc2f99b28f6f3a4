/*
 * Keeps a badge's text, count, style and theme, and decides from the text and style what stands in
 * the accessory's place. Every constructor ends in the one with six arguments, which sets the
 * row's defaults. Later changes of text or count go through setBadgeString, where the accessory is
 * chosen anew.
 */
#include "Class/RUXI-Common/Lists/QVBadgeCellItem.h"

#include "Class/RUXI-Common/Lists/QVBadgeCell.h"
#include "Platform/Foundation/Format.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

QVBadgeCellItem::QVBadgeCellItem(std::optional<std::string> title, unsigned long badgeCount, bool showSeperatorLine)
    : QVBadgeCellItem(std::move(title), 0, std::nullopt, fnd::format("%ld", static_cast<long>(badgeCount)), 19,
                      showSeperatorLine) {
  // The delegated constructor receives the count as text only, so the number is stored here.
  badgeCount_ = badgeCount;
}

QVBadgeCellItem::QVBadgeCellItem(std::optional<std::string> title, std::optional<std::string> badgeString,
                                 double badgeSide, bool separatorLine)
    : QVBadgeCellItem(std::move(title), 0, std::nullopt, std::move(badgeString), badgeSide, separatorLine) {}

QVBadgeCellItem::QVBadgeCellItem(std::optional<std::string> title, unsigned long badgeStyle,
                                 std::optional<std::string> badgeString, double badgeSide, bool separatorLine)
    : QVBadgeCellItem(std::move(title), badgeStyle, std::nullopt, std::move(badgeString), badgeSide, separatorLine) {}

QVBadgeCellItem::QVBadgeCellItem(std::optional<std::string> title, unsigned long badgeStyle,
                                 std::optional<std::string> badgeTheme, std::optional<std::string> badgeString,
                                 double badgeSide, bool separatorLine)
    : QVDefaultCellItem(std::move(title), std::nullopt, 0, std::string()) {
  // The style must be stored before setBadgeString, which reads it to choose the accessory.
  badgeStyle_ = badgeStyle;
  setBadgeString(std::move(badgeString));
  badgeSide_ = badgeSide;
  badgeTheme_ = std::move(badgeTheme);
  setCellClass<QVBadgeCell>();
  setShowSeperatorLine(separatorLine);
  setCellHeight(55);
  setCellAccessoryType(0);
  setCellSelectionStyle(1);
  setSelectable(true);
}

void QVBadgeCellItem::setBadgeString(std::optional<std::string> s) {
  // An unchanged string ends here with the accessory untouched. This includes a constructor call
  // without a string, since the field also starts as nullopt.
  if (s == badgeString_) return;
  badgeString_ = std::move(s);
  // These styles get the same accessory whatever the text. setBadgeStyle just stores its value, so
  // a new style counts here from the next change of text.
  if (badgeStyle_ == 5 || badgeStyle_ == 6 || badgeStyle_ == 8) {
    setAccessoryThemeUIType(std::string());
    return;
  }
  // A count of 0 arrives as "0" and sets the accessory theme to nullopt; "3" sets a value.
  bool nothing = !badgeString_ || *badgeString_ == "0" || NSStringTools::isEmptyString(*badgeString_);
  setAccessoryThemeUIType(nothing ? std::nullopt : std::optional<std::string>(std::string()));
}

// The count updates the string, but setting the string directly does not update the count.
void QVBadgeCellItem::setBadgeCount(unsigned long count) {
  if (count == badgeCount_) return;
  badgeCount_ = count;
  setBadgeString(fnd::format("%ld", static_cast<long>(count)));
}
