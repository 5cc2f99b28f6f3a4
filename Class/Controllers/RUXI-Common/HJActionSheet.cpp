/*
 * Performs the chosen selector with the user info as its one argument; an empty or unanswered
 * selector is silently skipped.
 */
#include "Class/Controllers/RUXI-Common/HJActionSheet.h"

#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

void HJActionSheet::deliverChoice(const Item& item, fnd::Object& delegate) {
  if (item.selector().empty() || !NSObjectTools::respondsToSelector(delegate, item.selector())) return;
  NSObjectTools::performSelector(delegate, item.selector(), fnd::Array{item.userInfo()});
}
