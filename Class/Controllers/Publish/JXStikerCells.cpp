/*
 * Lays out and fills the pages of a custom keyboard. An outer horizontal layout shows screen-wide
 * pages; each page cell owns a controller whose grid shows the keys held by the page item's data
 * source. Presses travel the other way: the controller calls a block, and the page cell passes the
 * report to the collection view that contains it. Cells are filled anew for each item, so their
 * setters also handle a missing value.
 */
#include "Class/Controllers/Publish/JXStikerCells.h"

#include <cmath>

#include "Class/Controllers/Publish/JXStikerPageCViewController.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Class/RUXI-Common/Lists/UICollectionViewCell+QVCollectionView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

RUXI_COLLECTION_CELL_LINK(JXEmojiCCell)
RUXI_COLLECTION_CELL_LINK(JXDeleteCCell)
RUXI_COLLECTION_CELL_LINK(JXStikerPageCCell)

// ---- Layouts ---------------------------------------------------------------------------------------

JXCustomKeyboardLayout::JXCustomKeyboardLayout() {
  // Each item is as wide as the screen and all gaps are zero, so one page fills the width exactly;
  // any spacing would shift the later pages.
  setItemSize({UIDeviceTools::screenWidth(), kPageHeight});
  setHeaderReferenceSize({});
  setFooterReferenceSize({});
  setMinimumInteritemSpacing(0);
  setMinimumLineSpacing(0);
  setSectionInset({});
  setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
}

JXStikerPageFlowLayout::JXStikerPageFlowLayout() {
  // Rounded down so that seven items fit in a row: a width of 320 gives 45.7, so 45, and 7 x 45 =
  // 315. Rounding up to 46 would need 322 and push the seventh to the next row.
  setItemSize({std::floor(static_cast<float>(UIDeviceTools::screenWidth() / 7)), 50});
  setHeaderReferenceSize({});
  setFooterReferenceSize({});
  setMinimumInteritemSpacing(0);
  setMinimumLineSpacing(0);
  setSectionInset({});
  setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
}

// ---- Items -------------------------------------------------------------------------------------------

void JXBaseStikerCCellItem::initSettings() {
  QVBaseCollectionCellItem::initSettings();
  // A default for plain items; the emoji and delete items call this first and then set keySize(),
  // which the other order would overwrite.
  itemSize_ = {50, 50};
}

ui::Size JXBaseStikerCCellItem::keySize() {
  // Takes 20 points off the width before dividing: at 320 that is 300 / 7 = 42.8, so keys are 42
  // by 46 and seven take 294.
  return {std::floor(static_cast<float>((UIDeviceTools::screenWidth() - 20) / 7)), 46};
}

void JXEmojiCCellItem::initSettings() {
  JXBaseStikerCCellItem::initSettings();
  setItemSize(keySize());
}

std::string JXEmojiCCellItem::emoji() const {
  const std::string* s = rawObject().stringPtr();
  // A raw object that is not a string gives empty text rather than a null access.
  return s ? *s : std::string();
}

void JXDeleteCCellItem::initSettings() {
  JXBaseStikerCCellItem::initSettings();
  setItemSize(keySize());
}

// ---- Cells -----------------------------------------------------------------------------------------

JXBaseStikerCCell::JXBaseStikerCCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  contentView()->setBackgroundColor(ui::Color::clearColor());
  setBackgroundColor(ui::Color::clearColor());
}

JXEmojiCCell::JXEmojiCCell(const ui::Rect& frame) : JXBaseStikerCCell(frame) {
  contentLabel_ = std::make_shared<ui::Label>(contentView()->bounds());
  contentLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  UILabelTheme::setThemeUIType(*contentLabel_, "|Root|CustomKeyboard|TextLabel");
  contentView()->addSubview(contentLabel_);
}

void JXEmojiCCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  JXBaseStikerCCell::setValuesWithCellItem(item);
  const std::string* emoji = item ? item->rawObject().stringPtr() : nullptr;
  // Set even without an emoji, so a reused cell does not keep the text of its previous key.
  contentLabel_->setText(emoji ? *emoji : std::string());
}

JXDeleteCCell::JXDeleteCCell(const ui::Rect& frame) : JXBaseStikerCCell(frame) {
  imageView_ = std::make_shared<ui::ImageView>(contentView()->bounds());
  imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  UIImageViewTheme::setThemeUIType(*imageView_, "|Root|CustomKeyboard|DeleteImageView");
  imageView_->setContentMode(ui::ContentMode::Center);
  contentView()->addSubview(imageView_);
}

JXStikerPageCCell::JXStikerPageCCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  setBackgroundColor(UIColorJX::JXCustomKeyboardBgColor());
  controller_ = std::make_shared<JXStikerPageCViewController>();
  // No block yet: the real ones are set in firstAssignValuesSettingsWithCellItem, as a weak hold
  // on the cell is not available during construction.
  controller_->initWithCellSelectionBlock(nullptr);
  auto grid = controller_->collectionView();
  // The keys stay still inside their page, leaving drags to the collection view around it.
  grid->setScrollEnabled(false);
  grid->setAlwaysBounceHorizontal(false);
  grid->setAlwaysBounceVertical(false);
  grid->setBounces(false);
  auto pageView = controller_->view();
  pageView->setFrame(bounds());
  pageView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  contentView()->addSubview(pageView);
}

void JXStikerPageCCell::raise(const fnd::Value& info, std::string_view selector) {
  auto outer = UICollectionViewCellQVCollectionView::qvCollectionView(*this);
  // A cell outside a collection view has nobody to report to, so the press is dropped.
  if (!outer) return;
  outer->cellActionWithCell(std::static_pointer_cast<ui::CollectionViewCell>(shared_from_this()),
                            controller_->collectionView(), info, selector);
}

void JXStikerPageCCell::firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::firstAssignValuesSettingsWithCellItem(item);
  // The page's reports go up through this cell, held weakly.
  controller_->initWithCellSelectionBlock(fnd::guard(this, [](JXStikerPageCCell& self, const fnd::Value& info) {
    self.raise(info, "jxStikerPageCCellStikerPressedWithInfo:");
  }));
  controller_->setLongPressesBlock(fnd::guard(this, [](JXStikerPageCCell& self, const fnd::Value& info) {
    self.raise(info, "jxStikerPageCCellStikerLongPressedWithInfo:");
  }));
  auto page = std::dynamic_pointer_cast<JXStikerPageCCellItem>(item);
  if (!page) return;
  const ui::EdgeInsets& e = page->edgeInsets();
  auto pageView = controller_->view();
  ui::Rect f = pageView->frame();
  // Insets come off the current frame, so a second run would shrink it again. A 320 by 150 page
  // with 10 left and right and 5 on top becomes 300 by 145 at (10, 5); the resizing mask set
  // earlier then follows changes of the cell's size.
  pageView->setFrame(
      {f.origin.x + e.left, f.origin.y + e.top, f.size.width - e.left - e.right, f.size.height - e.top - e.bottom});
}

void JXStikerPageCCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  auto grid = controller_->collectionView();
  grid->setScrollEnabled(false);
  auto keys = item ? item->rawObject().objectAs<QVCollectionDataSource>() : nullptr;
  // Without a key source the page gets an empty list, so a reused cell does not show the keys of
  // another page.
  controller_->dataSource()->setCellItems(keys ? keys->cellItems() : std::vector<QVBaseCollectionCellItem::ItemRef>{});
  grid->reloadData();
}
