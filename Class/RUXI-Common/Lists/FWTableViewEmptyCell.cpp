/*
 * Shows a centred tip with an optional image above it. Both views are built on first access, and
 * the constructor adds the image view just for an item that names an image. setItem then refills,
 * resizes and places them on each reuse, the label first because the image hangs from its top
 * edge.
 */
#include "Class/RUXI-Common/Lists/FWTableViewEmptyCell.h"

#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
bool fwEmptyItemNamesImage(const std::shared_ptr<FWTableCellItem>& item) {
  // The cast gives null for a null item or one of another type, so both count as naming no image.
  auto it = std::dynamic_pointer_cast<FWTableEmptyCellItem>(item);
  return it && it->tipImageName() && !it->tipImageName()->empty();
}
}  // namespace

FWTableViewEmptyCell::FWTableViewEmptyCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : FWTableViewCell(style, reuseIdentifier, item) {
  if (fwEmptyItemNamesImage(item)) contentView()->addSubview(tipImageView());
  contentView()->addSubview(tipLabel());
}

FWTableViewEmptyCell::~FWTableViewEmptyCell() = default;

const std::shared_ptr<ui::ImageView>& FWTableViewEmptyCell::tipImageView() {
  if (!tipImageView_) {
    tipImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    tipImageView_->setBackgroundColor(ui::Color::clearColor());
  }
  return tipImageView_;
}

const std::shared_ptr<ui::Label>& FWTableViewEmptyCell::tipLabel() {
  if (!tipLabel_) {
    tipLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, UIDeviceTools::screenWidth() - 30, 0});
    UILabelTheme::setThemeUIType(*tipLabel_, "|Root|CommonView|RefreshLabel");
    tipLabel_->setTextAlignment(ui::TextAlignment::Center);
    tipLabel_->setFont(ui::Font::systemFont(14));
  }
  return tipLabel_;
}

void FWTableViewEmptyCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  FWTableViewCell::setItem(item);
  auto it = std::dynamic_pointer_cast<FWTableEmptyCellItem>(item);
  if (!it) return;
  auto& label = *tipLabel();
  label.setTextColor(it->textColor());
  label.setTextAlignment(static_cast<ui::TextAlignment>(it->textAligiment()));
  label.setText(it->tipString().value_or(""));
  UIViewTools::setHeight(label, it->cellHeight());
  label.sizeToFit();
  // Centring needs the fitted size, so it follows sizeToFit: a 100-point label in a 320-point row
  // gets left 110.
  UIViewTools::setLeft(label, (it->cellWidth() - UIViewTools::width(label)) / 2);
  UIViewTools::setTop(label, (it->cellHeight() - UIViewTools::height(label)) / 2);
  bool named = fwEmptyItemNamesImage(item);
  // A cell made without an image gets the view at the first item that names one; the superview
  // test keeps it from being inserted twice.
  if (named && tipImageView()->superview() == nullptr) contentView()->insertSubviewBelow(tipImageView(), tipLabel());
  // No image has been needed so far, so there is nothing to clear or place.
  if (tipImageView()->superview() == nullptr) return;
  auto& image = *tipImageView();
  // Once added the view stays in the cell, so an item without an image must blank it.
  image.setImage(named ? ui::Image::imageNamed(*it->tipImageName()) : nullptr);
  image.sizeToFit();
  UIViewTools::setLeft(image, (it->cellWidth() - UIViewTools::width(image)) / 2);
  // With a row height of 200 and a label height of 20, the label's top is 90 and the image's
  // bottom 75.
  UIViewTools::setBottom(image, UIViewTools::top(label) - 15);
}
