/*
 * Builds the table rows for found people and the count chips that go with them. itemWithPersonItem
 * runs the inherited person set-up first, then puts the search row's look back over it and fixes
 * the width. charactersArrayWithPersonItem stands apart from the row: it reads two counts from a
 * person and returns the chips in drawing order.
 */
#include "Class/Controllers/Discovery/QVSearchPersonCellItem.h"

#include "Class/Controllers/Discovery/QVSearchPersonCell.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

QVSearchPersonCellItem::QVSearchPersonCellItem() {
  setCellClass<QVSearchPersonCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setCloseSwipeAction(true);
  setCellHeight(kSearchPersonRowHeight);
}

std::shared_ptr<QVSearchPersonCellItem> QVSearchPersonCellItem::itemWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person, double width) {
  auto item = std::make_shared<QVSearchPersonCellItem>();
  item->initWithItem(person);
  // The person row's making sets its own look; this row keeps its own.
  item->setCellClass<QVSearchPersonCell>();
  item->setCellSelectionStyle(0);
  item->setCellAccessoryType(0);
  item->setCloseSwipeAction(true);
  item->setCellHeight(kSearchPersonRowHeight);
  item->setCellWidth(width);
  return item;
}

// A null person or two zero counts give an empty list. The play count goes in before the follower
// count, so a person with 0 plays and 12 followers gets one chip, the follower one.
std::vector<std::shared_ptr<QVUICharacter>> QVSearchPersonCellItem::charactersArrayWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person) {
  std::vector<std::shared_ptr<QVUICharacter>> words;
  if (!person) return words;
  if (person->totalPlayedCount() != 0)
    words.push_back(QVUICharacter::withTitle(NSStringRUXI::stringLessThanSixDigitsWithCount(person->totalPlayedCount()),
                                             "|Root|Feeds|HalfPlayButton", 0));
  if (person->followerCount() != 0)
    words.push_back(QVUICharacter::withTitle(NSStringRUXI::stringLessThanSixDigitsWithCount(person->followerCount()),
                                             "|Root|Feeds|HalfFollowerButton", 0));
  return words;
}
