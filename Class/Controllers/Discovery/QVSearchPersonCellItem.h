// QVSearchPersonCellItem: a 98-point person row of the people search results:
// photo, name, the verification text (verified people) or the signature in up
// to two lines, and word chips for the play count and the follower count
// (each only when not 0). No swipe menu, no highlight.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/Profile/QVPersonCellItem.h"

class QVUICharacter;

class QVSearchPersonCellItem : public QVPersonCellItem {
 public:
  static constexpr double kSearchPersonRowHeight = 98;

  QVSearchPersonCellItem();
  RUXI_CLASS(QVSearchPersonCellItem, QVPersonCellItem)
  // A row of the person, as wide as the table.
  static std::shared_ptr<QVSearchPersonCellItem> itemWithPersonItem(const std::shared_ptr<QVPersonItem>& person,
                                                                    double width);
  static std::vector<std::shared_ptr<QVUICharacter>> charactersArrayWithPersonItem(
      const std::shared_ptr<QVPersonItem>& person);
};
