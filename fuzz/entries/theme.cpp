// The theme file: a property list whose dictionaries are UI types, resolved
// through their "Super" chains. A resolved type is nil or a dictionary holding
// every own setting of the type; resolving again, or in a theme that never
// resolved anything before, gives the same settings; the value readers accept
// whatever the settings hold.
#include <memory>
#include <set>

#include "Platform/Foundation/PropertyList.h"
#include "QVCore/VyCore/Core/Theme/FWTheme.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "fuzz/FuzzSupport.h"

namespace {

void collectTypes(const fnd::Value& v, const std::string& path, int depth, std::set<std::string>& out) {
  const fnd::Dictionary* d = v.dictPtr();
  if (!d || depth > 8 || out.size() > 200) return;
  for (const auto& [key, value] : *d) {
    if (out.size() > 200) return;
    if (key == "Super" && value.isString()) out.insert(value.string());
    if (!value.isDict()) continue;
    std::string child = path + "|" + key;
    out.insert(child);
    collectTypes(value, child, depth + 1, out);
  }
}

void readSettings(FWThemeCenter& center, const fnd::Value& settings) {
  const fnd::Dictionary* d = settings.dictPtr();
  if (!d) return;
  for (const auto& [key, value] : *d) {
    (void)key;
    center.colorWithDict(value);
    center.fontWithDict(value);
    center.sizeWithDict(value);
    center.edgeInsetsWithDict(value);
    center.lineNumberWithDict(value);
    center.imageNameWithDict(value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 15) return 0;
  fnd::Value root = fnd::readPropertyList(fuzzsupport::bytes(data, size));
  if (!root.isDict()) return 0;
  std::set<std::string> types;
  collectTypes(root, "", 0, types);

  auto warm = std::make_shared<FWTheme>("Fuzz");
  warm->setSettingsDict(root);
  auto& center = *FWThemeCenter::getInstance();
  for (const std::string& type : types) {
    fnd::Value first = warm->dictionaryOfSettingsWithUIType(type);
    FUZZ_CHECK(first.isNil() || first.isDict(), "a type resolves to nil or a dictionary: " + type);
    fnd::Value second = warm->dictionaryOfSettingsWithUIType(type);
    std::string where;
    FUZZ_CHECK(fuzzsupport::sameValue(first, second, &where), "again " + type + ": " + where);
    auto cold = std::make_shared<FWTheme>("Fuzz");
    cold->setSettingsDict(root);
    fnd::Value fresh = cold->dictionaryOfSettingsWithUIType(type);
    FUZZ_CHECK(fuzzsupport::sameValue(first, fresh, &where), "cold " + type + ": " + where);

    // The type's own dictionary, found by walking the path.
    const fnd::Value* own = &root;
    size_t parts = 0;
    for (const std::string& part : FWTheme::pathesInPlistFileWithUIType(type)) {
      if (part.empty()) continue;
      ++parts;
      const fnd::Dictionary* d = own ? own->dictPtr() : nullptr;
      own = d ? d->find(part) : nullptr;
    }
    if (parts > 0 && own && own->isDict()) {
      FUZZ_CHECK(first.isDict(), "a type with a dictionary resolves: " + type);
      for (const auto& [key, value] : *own->dictPtr()) {
        if (key == "Super" && value.isString()) continue;
        const fnd::Value* got = first.dictPtr()->find(key);
        FUZZ_CHECK(got && fuzzsupport::sameValue(*got, value, &where), "own setting " + key + " of " + type);
      }
    }
    readSettings(center, first);
  }
  return 0;
}
