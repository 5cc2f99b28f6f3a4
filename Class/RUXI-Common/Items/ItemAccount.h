// What the data items need of the signed-in account: its user id (nil while
// nobody is signed in) and its own person item.
#pragma once

#include <memory>
#include <optional>
#include <string>

class QVPersonItem;

namespace items {

std::optional<std::string> signedInUserId();
std::shared_ptr<QVPersonItem> myselfPersonItem();

}  // namespace items
