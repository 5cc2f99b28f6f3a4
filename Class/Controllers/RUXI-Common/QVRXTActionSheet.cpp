/*
 * Passes the sheet with the item's selector and user info; a delegate of another type gets no
 * call.
 */
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"

#include "Class/Controllers/RUXI-Common/QVTActionSheetDelegate.h"

void QVRXTActionSheet::deliverChoice(const Item& item, fnd::Object& delegate) {
  if (auto* receiver = dynamic_cast<QVTActionSheetDelegate*>(&delegate))
    receiver->actionSheetWillPerformSelectorWithUserInfo(shared_from_this(), item.selector(), item.userInfo());
}
