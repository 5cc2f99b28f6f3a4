// QVBadgeCellItem: a 55-point row with a title and a badge (a count or text
// in one of the badge styles, or built from a theme UI type). The badge takes
// the accessory's place: the default arrow shows only while there is nothing
// to count ("0", empty or white space), and never for styles 5, 6 and 8.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVBadgeCellItem : public QVDefaultCellItem {
 public:
  QVBadgeCellItem(std::optional<std::string> title, unsigned long badgeCount, bool showSeperatorLine);
  QVBadgeCellItem(std::optional<std::string> title, std::optional<std::string> badgeString, double badgeSide,
                  bool separatorLine);
  QVBadgeCellItem(std::optional<std::string> title, unsigned long badgeStyle, std::optional<std::string> badgeString,
                  double badgeSide, bool separatorLine);
  QVBadgeCellItem(std::optional<std::string> title, unsigned long badgeStyle, std::optional<std::string> badgeTheme,
                  std::optional<std::string> badgeString, double badgeSide, bool separatorLine);
  RUXI_CLASS(QVBadgeCellItem, QVDefaultCellItem)

  const std::optional<std::string>& badgeString() const { return badgeString_; }
  void setBadgeString(std::optional<std::string> s);
  unsigned long badgeCount() const { return badgeCount_; }
  void setBadgeCount(unsigned long count);
  unsigned long badgeStyle() const { return badgeStyle_; }
  void setBadgeStyle(unsigned long s) { badgeStyle_ = s; }
  const std::optional<std::string>& badgeTheme() const { return badgeTheme_; }
  void setBadgeTheme(std::optional<std::string> t) { badgeTheme_ = std::move(t); }
  double badgeSide() const { return badgeSide_; }
  void setBadgeSide(double s) { badgeSide_ = s; }

 private:
  std::optional<std::string> badgeString_;
  unsigned long badgeCount_ = 0;
  unsigned long badgeStyle_ = 0;
  std::optional<std::string> badgeTheme_;
  double badgeSide_ = 0;
};
