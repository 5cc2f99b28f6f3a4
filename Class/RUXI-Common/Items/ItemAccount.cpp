#include "Class/RUXI-Common/Items/ItemAccount.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/UserDefaults.h"

namespace items {

std::optional<std::string> signedInUserId() {
  fnd::Value uid = fnd::UserDefaults::standard().objectForKey("WSUid");
  if (!uid.isString() || uid.string().empty()) return std::nullopt;
  return uid.string();
}

std::shared_ptr<QVPersonItem> myselfPersonItem() { return nullptr; }

}  // namespace items
