/*
 * Chooses the cell class and the height of a like activity's row. The constructor sets defaults,
 * and setRawObject replaces them once the like type is known. The tile measures are static so that
 * QVLikePostCell lays out its grid with the same numbers that size the row.
 */
#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVLikePostCell.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

QVLikeFeedCellItem::QVLikeFeedCellItem() {
  setCellClass(FWCellClass::named("QVLikeFeedCell"));
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setSelectable(false);
  setCellHeight(UIFontTheme::fontWithThemeUIType("|Root|Feeds|AuthorNameLabel")->lineHeight() + 2 +
                UIFontTheme::fontWithThemeUIType("|Root|Feeds|DateLabel")->lineHeight() + 60 + 30);
}

// Three tiles and four gaps of 2.5 fill the screen width: at 320 a tile is 310 / 3 = 103.33 and
// the pitch 105.83.
double QVLikeFeedCellItem::tileSide() { return (UIDeviceTools::screenWidth() - 10) / 3; }

double QVLikeFeedCellItem::tilePitch() { return tileSide() + 2.5; }

std::shared_ptr<QVLikeFeedItem> QVLikeFeedCellItem::likeFeedItem() const { return as<QVLikeFeedItem>(); }

void QVLikeFeedCellItem::setRawObject(const fnd::Value& object) {
  QVFeedCellItem::setRawObject(object);
  auto entry = likeFeedItem();
  if (!entry) return;
  switch (entry->likeType()) {
    case 1: {
      setCellClass<QVLikePostCell>();
      size_t posts = entry->postItems() ? entry->postItems()->size() : 0;
      // Rows are rounded up and capped at two: 4 posts give 2 rows, 9 also give 2, and none gives
      // 0, leaving a height of 70.
      double rows = std::min(2.0, std::ceil(static_cast<double>(posts) / 3));
      setCellHeight(rows * tilePitch() + 70);
      break;
    }
    case 2:
    case 3:
      // The albums' row, made by its own subsystem.
      setCellClass(FWCellClass::named("QVLikeAlbumCell"));
      setCellHeight(tilePitch() + 70);
      break;
    default: break;
  }
  // This runs after the switch so that the container takes the height finally chosen.
  setContainerheight(cellHeight());
}
