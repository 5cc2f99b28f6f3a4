/*
 * Centres the label after JXDefaultCell's constructor has themed it, so the alignment set here is
 * the last one.
 */
#include "Class/RUXI-Common/Lists/JXTextCenterCell.h"

#include "Platform/UI/Label.h"

JXTextCenterCell::JXTextCenterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXDefaultCell(style, std::move(reuseIdentifier)) {
  textLabel()->setTextAlignment(ui::TextAlignment::Center);
}
