/*
 * Makes, recognises and styles the storage row of the offline lists, and supplies their upgrade
 * refusal and empty-list height. The identifier ties the row's steps together: makeStorageRow sets
 * it, isStorageRow tests it, and styleStorageRow then dresses the cell. Nothing is stored here;
 * the upgrade state is asked of QVOfflineFileManager on each call.
 */
#include "Class/Controllers/Offline/QVOfflineScreenSupport.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace offline {

std::shared_ptr<QVDefaultCellItem> makeStorageRow() {
  auto row = std::make_shared<QVDefaultCellItem>(NSStringRUXI::stringWithOfflineOccupiedAndFreeSpace());
  row->setSelectable(false);
  row->setIdentifier(kStorageRowIdentifier);
  row->setAccessoryThemeUIType(std::string());
  row->setCellAccessoryType(0);
  row->setShowSeperatorLine(false);
  return row;
}

bool isStorageRow(const std::shared_ptr<FWTableCellItem>& item) {
  return item && item->identifier() == kStorageRowIdentifier;
}

void styleStorageRow(FWTableViewCell& cell) {
  auto* row = dynamic_cast<QVDefaultCell*>(&cell);
  // A cell of another class, or one without a title label, is left untouched.
  if (!row || !row->defaultTitleLabel()) return;
  auto& label = *row->defaultTitleLabel();
  label.setFrame({0, 0, 320, 35});
  label.setFont(UIFontRUXI::ruxiFontSmall());
  label.setTextColor(ui::Color::lightGrayColor());
  label.setTextAlignment(ui::TextAlignment::Center);
  // The text is asked for again at each styling, since the space may have changed after the row
  // was made.
  label.setText(NSStringRUXI::stringWithOfflineOccupiedAndFreeSpace());
}

bool postUpgradingAlert() {
  if (!QVOfflineFileManager::getInstance()->upgrading()) return false;
  TZAlertCenter::postAlertWithMessageWithAnimationForDuration(kUpgradingNotice, true, 2);
  return true;
}

unsigned long emptyTipHeight() {
  const double height = UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false) - 100;
  // A height of 548 less 100 gives 448; a result of zero or less gives 0, because a negative
  // double must not be converted to an unsigned type.
  return height > 0 ? static_cast<unsigned long>(std::floor(height)) : 0;
}

}  // namespace offline
