/*
 * Copies an item's look, texts and image into a table cell, and turns class names into new cells
 * through a registry. A fill ends by storing the item's layout block, which later layout passes
 * run. Makers go into the registry as one slot per class name, and makeCell reads the same slot
 * back.
 */
#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {
struct QVHJCellMakerSlot {
  QVHJBaseCell::Maker make;
};
}  // namespace

QVHJBaseCell::QVHJBaseCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::whiteColor());
}

QVHJBaseCell::~QVHJBaseCell() = default;

void QVHJBaseCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  if (!item) return;
  setUserInteractionEnabled(item->userInteractionEnabled());
  // The flag drops only after the hook returns, so an override still reads isFirstAssignValues()
  // as true.
  if (firstAssignValues_) {
    firstAssignValuesSettingsWithCellItem(item);
    firstAssignValues_ = false;
  }
  if (!item->isStoryBoadCell()) {
    setAccessoryType(static_cast<ui::TableViewCellAccessoryType>(item->cellAccessoryType()));
    setSelectionStyle(static_cast<ui::TableViewCellSelectionStyle>(item->cellSelectionStyle()));
  }
  if (!item->isStaticContentCell()) {
    // Only touch the parts the cell has or the item fills, as the platform makes
    // them on first use.
    if (item->textLabelText() || hasTextLabel()) textLabel()->setText(item->textLabelText().value_or(""));
    // A non-default style gets its detail label touched even without a text, which wipes what an
    // earlier item left in a reused cell.
    if (auto detail =
            (item->detailLabelText() || style() != ui::TableViewCellStyle::Default) ? detailTextLabel() : nullptr) {
      detail->setText(item->detailLabelText().value_or(""));
    }
    if (item->imageName()) {
      imageView()->setImage(ui::Image::imageNamed(*item->imageName()));
    } else if (hasImageView()) {
      imageView()->setImage(nullptr);
    }
    setNeedsLayout();
  }
  // Assigned even when empty, so the previous item's block stops running on a reused cell.
  layoutBlock_ = item->cellLayoutBlock();
}

void QVHJBaseCell::firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  setBackgroundColor(item->defaultWhiteBgColor() ? ui::Color::whiteColor() : ui::Color::clearColor());
}

void QVHJBaseCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  if (layoutBlock_) {
    // The block may replace itself (a fill from inside it); keep this one alive.
    auto block = layoutBlock_;
    block(*this);
  }
}

// The constant true lets a static bool be initialised by this call, which is how RUXI_HJ_CELL_LINK
// gets a class registered.
bool QVHJBaseCell::registerCellClass(const std::string& className, Maker maker) {
  fnd::classes::setSlot(className, QVHJCellMakerSlot{std::move(maker)});
  return true;
}

bool QVHJBaseCell::isCellClassRegistered(const std::string& className) {
  return fnd::classes::slot<QVHJCellMakerSlot>(className) != nullptr;
}

std::shared_ptr<ui::TableViewCell> QVHJBaseCell::makeCell(const std::string& className, long style,
                                                          const std::string& reuseIdentifier) {
  auto slot = fnd::classes::slot<QVHJCellMakerSlot>(className);
  // An empty maker is treated like an unknown name, since calling an empty std::function throws.
  if (!slot || !slot->make) return nullptr;
  return slot->make(style, reuseIdentifier);
}
