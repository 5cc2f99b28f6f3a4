#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {
// The class registry's slot holding a named cell class's maker.
struct FWCellMakerSlot {
  FWCellClass::Maker make;
};
}  // namespace

void FWCellClass::registerMaker(const std::string& name, Maker make) {
  fnd::classes::setSlot<FWCellMakerSlot>(name, FWCellMakerSlot{std::move(make)});
}

FWCellClass FWCellClass::named(std::string name) {
  std::string key = name;
  return {std::move(name), [key](long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item) {
            auto slot = fnd::classes::slot<FWCellMakerSlot>(key);
            return slot && slot->make ? slot->make(style, reuseIdentifier, item) : nullptr;
          }};
}

FWTableCellItem::FWTableCellItem() : cellClass_(FWCellClass::of<FWTableViewCell>()) {
  cellWidth_ = UIDeviceTools::screenWidth();
}

FWTableCellItem::~FWTableCellItem() = default;

void FWTableCellItem::reloadRawObject() {
  fnd::Value same = rawObject_;
  setRawObject(same);
}

const std::string& FWTableCellItem::identifier() {
  if (!identifier_) identifier_ = "Cell" + cellClass_.name + "Identifier";
  return *identifier_;
}
