/*
 * Fills the three item classes from reply dictionaries. Each initWithDict() lets the base read its
 * part first, then stops if the value is no dictionary, which leaves the class's own fields at
 * their defaults. The two local helpers read the user and tag lists that music items and templates
 * share.
 */
#include "Class/Controllers/Publish/QVPublishItems.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

namespace {

// Keeps the reply's order but drops entries that are no dictionary or yield no person, so the
// result can be shorter than "atUsers".
std::vector<std::shared_ptr<QVPersonItem>> publishItemsPersons(const fnd::Dictionary& d) {
  std::vector<std::shared_ptr<QVPersonItem>> out;
  if (const fnd::Array* list = items::arrayForKey(d, "atUsers")) {
    for (const auto& entry : *list) {
      if (!entry.isDict()) continue;
      if (auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(entry)) out.push_back(std::move(person));
    }
  }
  return out;
}

// Anything but an array becomes a null Value; the elements themselves are not checked.
fnd::Value publishItemsList(const fnd::Dictionary& d, const char* key) {
  const fnd::Value& v = d.get(key);
  return v.isArray() ? v : fnd::Value();
}

}  // namespace

void QVMusicItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  // Without an "audio" dictionary audioItem_ stays null.
  if (d->get("audio").isDict()) audioItem_ = createWithDict<QVAudioItem>(d->get("audio"));
  songName_ = items::stringForKey(*d, "name");
  artist_ = items::stringForKey(*d, "artist");
  atPersonItems_ = publishItemsPersons(*d);
  tags_ = publishItemsList(*d, "tags");
}

void QVWatermarkTemplateItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  html_ = items::stringForKey(*d, "html");
  atPersonItems_ = publishItemsPersons(*d);
  tags_ = publishItemsList(*d, "tags");
}

void QVWatermarkItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  btnImage_ = items::stringForKey(*d, "btnImage");
  btnText_ = items::stringForKey(*d, "btnText");
  if (const fnd::Array* list = items::arrayForKey(*d, "tpls")) {
    for (const auto& entry : *list) {
      // Skipped entries leave no gap, so a position in templates_ can be lower than in "tpls".
      if (entry.isDict()) templates_.push_back(createWithDict<QVWatermarkTemplateItem>(entry));
    }
  }
}
