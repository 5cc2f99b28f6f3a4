/*
 * Backs one conversation row: the constructor fixes the cell class and the row's size, and
 * setRawObject works out the preview text once, for QVPMSessionCell to read when it is filled.
 */
#include "Class/Controllers/Messages/QVPMSessionCellItem.h"

#include "Class/Controllers/Messages/QVPMSessionCell.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVPMSessionCellItem::QVPMSessionCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  const double w = UIDeviceTools::screenWidth();
  setCellClass<QVPMSessionCell>();
  setCellSelectionStyle(1);
  setCellAccessoryType(0);
  setRowSizeWithMenuWidth(w, kRowHeight, 80);
  setSelectable(true);
}

std::shared_ptr<QVPMSessionItem> QVPMSessionCellItem::pmSessionItem() const { return as<QVPMSessionItem>(); }

void QVPMSessionCellItem::setRawObject(const fnd::Value& object) {
  // The base class must take the object first, since pmSessionItem below reads it back.
  QVRXSwipeCellItem::setRawObject(object);
  auto session = pmSessionItem();
  auto latest = session ? session->latestMessage() : nullptr;
  if (!latest) {
    // Cleared so that the text of an earlier conversation does not stay.
    descriptionString_.reset();
  } else if (latest->type() == QVPrivateMessageItem::kTypeImage) {
    descriptionString_ = kPictureText;
  } else {
    // A message without text gives an empty string, so that none still means there is no latest
    // message.
    descriptionString_ = latest->message().value_or("");
  }
}
