/*
 * Fills items from dictionaries and turns them back into dictionaries, both by way of the property
 * table a class declares. Filling starts with init(), which presets the numeric properties, and
 * then stores accepted values through the property setters. Writing walks the table with the
 * getters, and save() puts the result in the class's file. Subclasses steer both directions
 * through virtual hooks.
 */
#include "Class/RUXI-Common/Items/QVHJBaseItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"

QVHJBaseItem::QVHJBaseItem() = default;
QVHJBaseItem::~QVHJBaseItem() = default;

void QVHJBaseItem::init() { customSettingsBeforeAutoParse(); }

void QVHJBaseItem::customSettingsBeforeAutoParse() { applyPreset(); }

// Relies on the virtual propertyTable(), so it must run after construction: called from a
// constructor, it would reach the base's empty table.
void QVHJBaseItem::applyPreset() {
  static const fnd::Value minusOne(-1);
  for (const items::Property& p : propertyTable().own()) {
    if (p.isNumeric() && p.set) p.set(*this, minusOne);
  }
}

void QVHJBaseItem::initWithDict(const fnd::Value& dict) {
  init();
  keyValuesAssignmentWithDict(dict);
}

void QVHJBaseItem::keyValuesAssignmentWithDict(const fnd::Value& dict) {
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  const items::PropertyTable& table = propertyTable();
  for (const auto& [key, value] : *d) {
    // A skipped value leaves the property as it was, which lets this walk serve as a merge: with a
    // count of 5 stored, a null count keeps the 5.
    if (value.isNilOrNull()) continue;
    if (!shouldReadPropertyFromInfoDict(key, *d)) continue;
    const items::Property* p = table.find(key);
    if (!p || !p->set) continue;
    if (p->set(*this, value)) propertyDidReadWithPropertyDict(key, *d);
  }
}

void QVHJBaseItem::copyValuesFromDict(const fnd::Value& dict) { keyValuesAssignmentWithDict(dict); }

bool QVHJBaseItem::shouldReadPropertyFromInfoDict(const std::string&, const fnd::Dictionary&) const { return true; }
bool QVHJBaseItem::shouldAddPropertyIntoInfoDict(const std::string&, const fnd::Dictionary&) const { return true; }

fnd::Dictionary QVHJBaseItem::infoDict() const {
  fnd::Dictionary out;
  for (const items::Property* p : propertyTable().all()) {
    fnd::Value value = p->get(*this);
    if (value.isNil()) continue;
    if (!shouldAddPropertyIntoInfoDict(p->name, out)) continue;
    if (auto nested = value.objectAs<QVHJBaseItem>()) {
      // A name of four characters or fewer stays whole, so the cut never leaves an empty key. The
      // hooks still get the full property name.
      std::string name = p->name.size() > 4 ? p->name.substr(0, p->name.size() - 4) : p->name;
      out.set(std::move(name), fnd::Value(nested->infoDict()));
    } else {
      out.set(p->name, value);
    }
    const_cast<QVHJBaseItem*>(this)->propertyDidAddWithPropertyDict(p->name, out);
  }
  return out;
}

std::string QVHJBaseItem::savePathForClassName(const std::string& className) {
  return fnd::appendPathComponent(fnd::AppHome::documentsPath(), fnd::format("DoZader%@", className));
}

bool QVHJBaseItem::save() const { return fnd::writePropertyListFile(savePath(), fnd::Value(infoDict())); }

fnd::Value QVHJBaseItem::readSavedDict(const std::string& className) {
  return fnd::readPropertyListFile(savePathForClassName(className));
}

void QVHJBaseItem::clearAndSave() {
  // The preset comes first so that clear() can override it, and save() last so that the file gets
  // the final values. Defaults added in customSettingsBeforeAutoParse() are not set again here.
  applyPreset();
  clear();
  save();
}

int64_t QVHJBaseItem::reversValueFor(int64_t value) {
  // Two calls do not restore an unset value: -1 becomes 1, then 0.
  if (value == -1 || value == 0) return 1;
  if (value == 1) return 0;
  return value;
}

const items::PropertyTable& QVHJBaseItem::basePropertyTable() {
  static const items::PropertyTable table;
  return table;
}

const items::PropertyTable& QVHJBaseItem::propertyTable() const { return basePropertyTable(); }

const fnd::Array* QVHJBaseItem::arrayUnderKey(const fnd::Value& info, std::string_view key) {
  const fnd::Dictionary* d = info.dictPtr();
  return d ? items::arrayForKey(*d, key) : nullptr;
}
