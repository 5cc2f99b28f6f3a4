/*
 * Turns a discovery dictionary into an object of the kind its "type" word names. itemWithDict()
 * looks the word up twice: its position in typeWords() becomes the numeric type, and
 * makerForTypeWord() gives the function that builds the kind. The new object then reads the
 * dictionary through the virtual initWithDict(), whose base version here fills the fields the
 * kinds share.
 */
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"

#include <functional>

#include "Class/Controllers/Discovery/QVDiscoveryActivityItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryAlbumItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryBannerItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryContentUserItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryPostItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryTagItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryUserItem.h"
#include "Class/Controllers/Discovery/QVDiscoveryUsersItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"

namespace {

using DiscoveryMaker = std::shared_ptr<QVDiscoveryItem> (*)();

// Gives each kind a plain function of one signature, so they fit in one table.
template <class T>
std::shared_ptr<QVDiscoveryItem> make() {
  return std::make_shared<T>();
}

// The kind of each type word ("Unknown" has none).
DiscoveryMaker makerForTypeWord(const std::string& word) {
  // The order here is free, but each word must be spelled as in typeWords(), or itemWithDict()
  // never reaches its maker.
  static const std::pair<const char*, DiscoveryMaker> kinds[] = {
      {"Banner", &make<QVDiscoveryBannerItem>}, {"Post", &make<QVDiscoveryPostItem>},
      {"Album", &make<QVDiscoveryAlbumItem>},   {"Tag", &make<QVDiscoveryTagItem>},
      {"User", &make<QVDiscoveryUserItem>},     {"Activity", &make<QVDiscoveryActivityItem>},
      {"Users", &make<QVDiscoveryUsersItem>},   {"ContentUser", &make<QVDiscoveryContentUserItem>},
  };
  for (const auto& [typeWord, maker] : kinds) {
    if (word == typeWord) return maker;
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& QVDiscoveryItem::typeWords() {
  // The order is significant, because the index is stored as the type: "Album" is at index 3, so
  // its entries get type 3. Inserting a word in the middle would renumber those after it.
  static const std::vector<std::string> words = {"Unknown", "Banner",   "Post",  "Album",      "Tag",
                                                 "User",    "Activity", "Users", "ContentUser"};
  return words;
}

std::shared_ptr<QVDiscoveryItem> QVDiscoveryItem::itemWithDict(const fnd::Value& dict) {
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return nullptr;
  items::OptString word = items::stringForKey(*d, "type");
  if (!word) return nullptr;
  const auto& words = typeWords();
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != *word) continue;
    DiscoveryMaker maker = makerForTypeWord(*word);
    // Reached by "Unknown", which is in the list but has no maker.
    if (!maker) return nullptr;
    std::shared_ptr<QVDiscoveryItem> item = maker();
    item->initWithDict(dict);
    // initWithDict() does not set the number, so an entry initialized directly, without this
    // method, keeps type 0 unless setType() is called.
    item->type_ = i;
    item->typeString_ = *word;
    return item;
  }
  return nullptr;
}

void QVDiscoveryItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  typeString_ = items::stringForKey(*d, "type");
  photoImageItem_ = QVImageItem::imageItemWithDict(d->get("image"));
  // The URL is derived from the image just read; without an image, imageUrl_ keeps its earlier
  // value.
  if (photoImageItem_) imageUrl_ = photoImageItem_->imageUrlWithSide(130);
  summary_ = items::stringForKey(*d, "summary");
  title_ = items::stringForKey(*d, "title");
  gotoPageItem_ = QVGotoPageItem::itemWithInfo(d->get("gotoPage"));
}
