// StartPostCell: the start screen's row of a post: its photo's thumbnail (the
// side from "|Root|Start|PostCell|Thumbnail"), its caption and its author's
// name. The thumbnail shows at once when cached and is downloaded only when
// the list screen asks the visible rows for their images (QVCellImageShowing).
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"

class QVPostItem;

class StartPostCell : public QVSubtitleCell, public QVCellImageShowing {
 public:
  using QVSubtitleCell::QVSubtitleCell;
  RUXI_CLASS(StartPostCell, QVSubtitleCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  // The thumbnail's address for a post (nil without a photo).
  static std::optional<std::string> thumbnailUrl(const QVPostItem* post);
};
