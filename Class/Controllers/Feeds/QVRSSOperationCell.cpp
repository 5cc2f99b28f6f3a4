/*
 * Fills the strip with three words for a person and turns a tap on one of them into a report to
 * the list. The word's index links the two halves: setItem fixes the order of the words, and the
 * tap handler uses the same index to pick the selector.
 */
#include "Class/Controllers/Feeds/QVRSSOperationCell.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVRSSOperationCellItem.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Control.h"

namespace {
// Indexed by word, so the order must match the list in setItem, and the length the bound of 3 in
// the tap handler.
constexpr const char* kRSSOperationSelectors[] = {
    "rssOperationCellGoonPlayingButtonPressedWithInfo:", "rssOperationCellChangeOrderButtonPressedWithInfo:",
    "rssOperationCellMoreButtonPressedWithInfo:"};
}  // namespace

void QVRSSOperationCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVOperationCell::setItem(item);
  auto strip = std::dynamic_pointer_cast<QVRSSOperationCellItem>(item);
  if (!strip) return;
  auto person = strip->personItem();
  auto decorator = person ? person->decoratorItemAs<QVPersonDecoratorItem>() : nullptr;
  const bool goOn = decorator && decorator->lastPlayedPostId();
  // Rounded down so the three words never exceed the row: 320 points give 120 + 100 + 100, and 321
  // give the same with one point left over.
  const double half = std::floor((strip->cellWidth() - 120) / 2);
  charactersView()->setValuesWithCharacters({
      QVUICharacter::withTitleFixedWidth(goOn ? "继续上次播放" : "开始播放", "|Root|Operation|PlayButton", 30, 120),
      QVUICharacter::withTitleFixedWidth("排序", "|Root|Operation|SortButton", 30, half),
      QVUICharacter::withTitleFixedWidth("更多", "|Root|Operation|MoreButton", 30, half),
  });
}

void QVRSSOperationCell::charactersViewButtonDidPressedWithIndex(QVCharactersView& view, long index) {
  QVOperationCell::charactersViewButtonDidPressedWithIndex(view, index);
  // The base class sees every index first; one outside the table stops here, before the array is
  // read.
  if (index < 0 || index >= 3) return;
  reportSelectorAction(view.buttonWithIndex(index), ui::ControlEvent::TouchUpInside, fnd::Value(),
                       kRSSOperationSelectors[index]);
}
