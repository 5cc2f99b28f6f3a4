// The one body of the second family's two empty rows: QVEmptyCellItem and
// QVEmptyCell (tables), QVEmptyCollectionCellItem and QVEmptyCollectionCell
// (collections).
//
// EmptyTipItem<ItemBase>: the item's tip (the localised "这里什么都没有" by
// default) and image name (nil: no image; a name that names nothing shows the
// standard "common_empty"), and its furniture mark (optional, so trimming
// removes it). The table row also drops its selection look and accessory.
//
// EmptyTipViews: the cell's image view (the cell's bounds as frame) and tip
// label (the content view's bounds, centred, light grey, filling its parent as
// it resizes) in the content view, and a fill that shows the tip and, only when
// the item names an image, that image sized to it. Each cell keeps its rule for
// which names mean the standard image: the table's the empty name, the
// collection's any name without content.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

template <class ItemBase>
class EmptyTipItem : public ItemBase {
 public:
  void initSettings() override {
    ItemBase::initSettings();
    tip_ = fnd::localizedString("这里什么都没有");
    this->setOptional(true);
  }

  const std::optional<std::string>& tip() const { return tip_; }
  void setTip(std::optional<std::string> v) { tip_ = std::move(v); }
  const std::optional<std::string>& tipImageViewName() const { return tipImageViewName_; }
  void setTipImageViewName(std::optional<std::string> v) { tipImageViewName_ = std::move(v); }

 private:
  std::optional<std::string> tip_;
  std::optional<std::string> tipImageViewName_;
};

class EmptyTipViews {
 public:
  // Both views, built and added to the content view.
  EmptyTipViews(const ui::Rect& cellBounds, ui::View& contentView);

  // The tip ("" for nil) and, when imageName is not nil, the image it names or
  // "common_empty" when isStandardImageName says so, with the view sized to it.
  void show(const std::optional<std::string>& tip, const std::optional<std::string>& imageName,
            bool (*isStandardImageName)(const std::string& name));

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> label_;
};
