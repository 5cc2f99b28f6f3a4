/*
 * Reads the signed-in user's id and person item from the shared account item.
 */
#include "Class/RUXI-Common/Items/ItemAccount.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"

namespace items {

std::optional<std::string> signedInUserId() {
  std::optional<std::string> uid = WSQVAccountItem::getInstance()->uid();
  // An empty id counts as signed out, so callers test only for nullopt.
  if (uid && uid->empty()) return std::nullopt;
  return uid;
}

std::shared_ptr<QVPersonItem> myselfPersonItem() { return WSQVAccountItem::getInstance()->myselfPersonItem(); }

}  // namespace items
