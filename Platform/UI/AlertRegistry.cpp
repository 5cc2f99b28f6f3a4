/*
 * Tells whether an alert view or action sheet is showing by asking both classes.
 */
#include "Platform/UI/AlertRegistry.h"

#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"

namespace ui {

bool AlertRegistry::isAlertOnScreen() {
  return AlertView::topMostAlert() != nullptr || !ActionSheet::visibleSheets().empty();
}

}  // namespace ui
