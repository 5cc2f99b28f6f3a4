/*
 * Fills the platform cell's standard views from a default item; an absent text, detail or image
 * name clears what a reused cell showed before.
 */
#include "Class/RUXI-Common/Lists/FWTableViewDefaultCell.h"

#include "Class/RUXI-Common/Lists/FWTableDefaultCellItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

void FWTableViewDefaultCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  FWTableViewCell::setItem(item);
  auto it = std::dynamic_pointer_cast<FWTableDefaultCellItem>(item);
  if (!it) return;
  textLabel()->setText(it->text().value_or(""));
  // The detail label can be null, as some cell styles have none.
  if (auto detail = detailTextLabel()) detail->setText(it->detail().value_or(""));
  imageView()->setImage(it->imageName() ? ui::Image::imageNamed(*it->imageName()) : nullptr);
}
