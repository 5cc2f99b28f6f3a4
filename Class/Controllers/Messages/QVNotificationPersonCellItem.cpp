/*
 * Ties the person row item to the cell class that draws the unread dot.
 */
#include "Class/Controllers/Messages/QVNotificationPersonCellItem.h"

#include "Class/Controllers/Messages/QVNotificationPersonCell.h"

QVNotificationPersonCellItem::QVNotificationPersonCellItem() { setCellClass<QVNotificationPersonCell>(); }
