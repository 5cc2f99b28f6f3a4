/*
 * Sets up the account row: its cell class, its look and the signed-in person.
 */
#include "Class/Controllers/Profile/QVMyProfileSettingCellItem.h"

#include "Class/Controllers/Profile/QVMyProfileSettingCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"

QVMyProfileSettingCellItem::QVMyProfileSettingCellItem() {
  setCellClass<QVMyProfileSettingCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setShowSeperatorLine(false);
  setSelectable(true);
  setCellHeight(85);
  // The person is taken once, at construction; this class does not follow a later sign-in.
  if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem())
    setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(me)));
}
