/*
 * Feeds a horizontal collection view from a list of entries and reports taps by type code. A
 * Source object owned by the strip answers the collection view's questions by reading the strip's
 * items through a raw back pointer. A reload sizes the layout for the new count, swaps the items
 * and then asks for fresh cells. The destructor cuts the links in both directions.
 */
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionViewCell.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {
constexpr const char* kCellIdentifier = "QVOperationCollectionViewCell";
}

// The collection view's data source and delegate, answering for the strip
// that owns it.
class QVOperationCollectionView::Source : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  explicit Source(QVOperationCollectionView* owner) : owner_(owner) {}
  long collectionViewNumberOfItemsInSection(ui::CollectionView&, long) override {
    // A source whose strip is gone reports an empty section.
    return owner_ ? static_cast<long>(owner_->items_.size()) : 0;
  }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               const ui::IndexPath& path) override {
    // Registered right before the dequeue, so no separate set-up step has to come first.
    view.registerClassForCellWithReuseIdentifier<QVOperationCollectionViewCell>(kCellIdentifier);
    auto cell = std::static_pointer_cast<QVOperationCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path));
    // An index outside the list still gets a cell back, just without values filled in.
    if (!owner_ || path.item() < 0 || static_cast<size_t>(path.item()) >= owner_->items_.size()) return cell;
    auto& item = *owner_->items_[static_cast<size_t>(path.item())];
    // The flag is cleared in the shared entry itself, not in a copy, so it stays false for whoever
    // else holds that entry.
    if (static_cast<size_t>(path.item()) + 1 == owner_->items_.size()) item.showSplit = false;
    cell->setValuesWithCellItem(item);
    // The cell's own constructor sets the light text colours; this replaces them when the strip
    // uses its light background.
    if (owner_->changeColor_) {
      cell->titlelabel()->setTextColor(ui::Color::blackColor());
      cell->subtitleLabel()->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
      cell->splitView()->setBackgroundColor(UIColorRUXI::ruxiDarkGrayColor());
    }
    return cell;
  }
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path) override {
    if (!owner_ || path.item() < 0 || static_cast<size_t>(path.item()) >= owner_->items_.size()) return;
    // The delegate is held weakly; the local shared_ptr keeps it alive during the call, and a tap
    // without one does nothing.
    if (auto d = owner_->delegate())
      d->qvOperationCollectionViewPressWithType(owner_->items_[static_cast<size_t>(path.item())]->type());
  }
  QVOperationCollectionView* owner_;
};

QVOperationCollectionView::QVOperationCollectionView(const ui::Rect& frame, long itemCount) : ui::View(frame) {
  source_ = std::make_shared<Source>(this);
  // The count given here just sizes the first layout; the strip has no entries until
  // reloadWithItems.
  collectionView_ = std::make_shared<ui::CollectionView>(bounds(), makeLayout(itemCount));
  collectionView_->setBackgroundColor(ui::Color::blackColor()->withAlpha(0.35));
  collectionView_->setDataSource(source_);
  collectionView_->setDelegate(source_);
  addSubview(collectionView_);
}

QVOperationCollectionView::~QVOperationCollectionView() {
  collectionView_->setDelegate(nullptr);
  collectionView_->setDataSource(nullptr);
  // The back pointer is raw, so it is cleared in case the source outlives the strip; its methods
  // test it before use.
  source_->owner_ = nullptr;
}

std::shared_ptr<ui::CollectionViewFlowLayout> QVOperationCollectionView::makeLayout(long count) const {
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  // Rounding down keeps the entries within the strip: 320 over 3 gives 106 each, leaving 2 points
  // free at the end. A count of zero gives width 0 instead of a division by zero.
  double width = count > 0 ? std::floor(frame().width() / static_cast<double>(count)) : 0;
  layout->setItemSize({width, frame().height()});
  layout->setMinimumLineSpacing(0);
  return layout;
}

void QVOperationCollectionView::reloadWithItems(std::vector<std::shared_ptr<QVOperationCollectionCellItem>> items) {
  // The size must be read before the vector is moved from on the next line.
  collectionView_->setCollectionViewLayout(makeLayout(static_cast<long>(items.size())));
  items_ = std::move(items);
  // The flag takes effect here and as cells are filled, so setChangeColor should come before the
  // reload.
  if (changeColor_) collectionView_->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  collectionView_->reloadData();
}
