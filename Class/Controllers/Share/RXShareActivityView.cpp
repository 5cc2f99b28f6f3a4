/*
 * Lays out a bottom panel with a single horizontal row of entries and turns a tap on one into a
 * delegate call. The row's questions go to a Source object, which asks the sheet, and the sheet
 * reads the item's lists using the row's tag. Taps end in pickEntryAtIndex; the backdrop, the
 * button and most picks end in dismissViewControllerAnimated. Showing, picking and closing take a
 * shared pointer to the sheet, so a shared_ptr must already own it before any of them is called.
 */
#include "Class/Controllers/Share/RXShareActivityView.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/Controllers/Share/RXOperationCollectionViewCell.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewFlowLayout.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

// The rows' data source and delegate, answering for the sheet that owns them.
class RXShareActivityView::Source : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateFlowLayout {
 public:
  explicit Source(RXShareActivityView* owner) : owner_(owner) {}
  long collectionViewNumberOfItemsInSection(ui::CollectionView& view, long) override {
    return owner_ ? static_cast<long>(owner_->entryCount(view)) : 0;
  }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               const ui::IndexPath& path) override {
    // The sign is tested before the cast, since a negative item would wrap to a huge size_t;
    // entryAt checks the upper bound.
    auto entry = owner_ && path.item() >= 0 ? owner_->entryAt(view, static_cast<size_t>(path.item())) : nullptr;
    if (!entry) return nullptr;
    // The entry's class names its cell; it is registered under the entry's
    // identifier each time a cell is asked for.
    view.registerClassForCellWithReuseIdentifier(QVBaseCollectionCell::cellFactory(entry->cellClass()),
                                                 entry->cellIdentifier());
    auto cell = std::dynamic_pointer_cast<QVBaseCollectionCell>(
        view.dequeueReusableCellWithReuseIdentifier(entry->cellIdentifier(), path));
    // A dequeued cell may still show another entry, so it is filled again at each request.
    if (cell) cell->setValuesWithCellItem(entry);
    return cell;
  }
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override {
    // Cleared before the pick, which may start closing the sheet or reload this row.
    view.deselectItemAtIndexPath(path, false);
    if (owner_ && path.item() >= 0) owner_->pickEntryAtIndex(static_cast<size_t>(path.item()));
  }
  // Not owning, because the sheet owns the Source and a shared pointer back would be a cycle. The
  // sheet's destructor sets it to null, so each callback tests it before use.
  RXShareActivityView* owner_;
};

// The item needs its activity type and operation entries set beforehand: the choice of row and its
// centring are worked out once, here. The delegate is held weakly, so the caller must keep it
// alive to be told of a pick.
RXShareActivityView::RXShareActivityView(std::shared_ptr<RXShareActivityViewItem> item,
                                         const std::shared_ptr<RXShareActivityViewDelegate>& delegate)
    : ui::View(ui::Screen::main().bounds()), shareItem_(std::move(item)), delegate_(delegate) {
  fnd::assertMainThread();
  // Has to exist before buildRow, which hands it to the row.
  source_ = std::make_shared<Source>(this);
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(ui::Color::clearColor());

  backgroundView_ = std::make_shared<ui::View>(bounds());
  backgroundView_->setBackgroundColor(ui::Color::blackColor());
  backgroundView_->setAlpha(0);
  // The sheet owns its backdrop, panel and buttons: their actions may hold it plainly.
  UIViewVyTouch::addTargetTapAction(*backgroundView_, nullptr,
                                    [this](const fnd::ObjectRef&) { dismissViewControllerAnimated(true); });

  contentView_ = std::make_shared<ui::ImageView>(ui::Rect{0, h - kPanelHeight, w, kPanelHeight});
  contentView_->setUserInteractionEnabled(true);
  if (auto bg = ui::Image::imageNamed("shareactivity_background")) contentView_->setImage(bg->stretchable(0, 14));
  // Runs after contentView_ is made, since the row takes its width from the panel and is added to
  // it.
  buildRow();

  // In the 190-point panel the line lies at 139, 9 points below the row (45 + 85 = 130). The
  // button then spans 139.5 to 189.5.
  auto separator = std::make_shared<ui::ImageView>(ui::Rect{0, kPanelHeight - 51, w, 0.5});
  UIViewTheme::setThemeUIType(*separator, "|Root|TableView|SeperatorLightImageView");
  cancelButton_ =
      std::make_shared<ui::Button>(ui::Rect{0, UIViewTools::bottom(*separator), w, 50}, ui::ButtonType::Custom);
  cancelButton_->setTitle(fnd::localizedString("完成"), ui::ControlState::Normal);
  cancelButton_->setTitleColor(ui::Color::blackColor(), ui::ControlState::Normal);
  cancelButton_->addTarget(
      nullptr, "cancelButtonPressed:", [this](const fnd::ObjectRef&) { dismissViewControllerAnimated(true); },
      ui::ControlEvent::TouchUpInside);
  contentView_->addSubview(separator);
  contentView_->addSubview(cancelButton_);
  // The backdrop goes in first so that the panel lies above it and is not dimmed.
  addSubview(backgroundView_);
  addSubview(contentView_);
}

// The row and the Source are shared objects and may outlive the sheet, for instance through a copy
// taken from rowView(). Both are cut off here so that neither calls back into a destroyed sheet.
// Only one of the two rows was made, hence the null test.
RXShareActivityView::~RXShareActivityView() {
  for (const auto& row : {shareCollectionView_, operationCollectionView_}) {
    if (!row) continue;
    row->setDelegate(nullptr);
    row->setDataSource(nullptr);
  }
  source_->owner_ = nullptr;
}

// Sets what both rows have in common; the 10-point side insets are a default that buildRow
// replaces for a short operations row. The tag is how entryCount and entryAt later tell which list
// a row shows.
std::shared_ptr<ui::CollectionView> RXShareActivityView::makeRow(
    const std::shared_ptr<ui::CollectionViewFlowLayout>& layout, long tag) {
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  layout->setItemSize({kEntryWidth, kEntryHeight});
  layout->setSectionInset({0, 10, 0, 10});
  auto row =
      std::make_shared<ui::CollectionView>(ui::Rect{0, 45, contentView_->bounds().width(), kEntryHeight}, layout);
  row->setBackgroundColor(ui::Color::clearColor());
  row->setShowsHorizontalScrollIndicator(false);
  row->setTag(tag);
  row->setDataSource(source_);
  row->setDelegate(source_);
  return row;
}

void RXShareActivityView::buildRow() {
  const double w = contentView_->bounds().width();
  // Only activity type 1 gives the operations row. Any other type, or no item at all, gives the
  // share row, which stays empty without an item because entryCount returns 0.
  if (shareItem_ && shareItem_->activityType() == 1) {
    operationFlowLayout_ = std::make_shared<ui::CollectionViewFlowLayout>();
    operationFlowLayout_->setMinimumLineSpacing(0);
    operationFlowLayout_->setMinimumInteritemSpacing(0);
    operationCollectionView_ = makeRow(operationFlowLayout_, kOperationRowTag);
    const size_t count = shareItem_->opreationCCCellItems().size();
    // Five or more keep zero spacing and the 10-point insets, so five take 5 * 60 + 20 = 320
    // points, and the row scrolls once its content is wider than the panel.
    if (count <= 4) {
      // Four or fewer are centred, 10 points apart.
      const auto n = static_cast<double>(count);
      // n entries have n - 1 gaps of 10, and what is left is split between the two sides. With w =
      // 320 and three entries: (320 - 180 - 20) / 2 = 60, so they start at 60, 130 and 200 and end
      // at 260, leaving 60 on the right.
      const double inset = (w - kEntryWidth * n - (10 * n - 10)) / 2;
      operationFlowLayout_->setSectionInset({0, inset, 0, inset});
      operationFlowLayout_->setMinimumLineSpacing(10);
      operationFlowLayout_->setMinimumInteritemSpacing(10);
    }
    contentView_->addSubview(operationCollectionView_);
    return;
  }
  shareFlowLayout_ = std::make_shared<ui::CollectionViewFlowLayout>();
  // Five targets need 5 * 60 + 4 * 10 + 20 = 360 points, so on a narrower panel the row scrolls.
  shareFlowLayout_->setMinimumLineSpacing(10);
  shareFlowLayout_->setMinimumInteritemSpacing(10);
  shareCollectionView_ = makeRow(shareFlowLayout_, kShareRowTag);
  shareTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 10, w, 30});
  shareTitleLabel_->setText(fnd::localizedString("分享到:"));
  shareTitleLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  shareTitleLabel_->setFont(ui::Font::systemFont(12));
  shareTitleLabel_->setBackgroundColor(ui::Color::clearColor());
  shareTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentView_->addSubview(shareTitleLabel_);
  contentView_->addSubview(shareCollectionView_);
}

const std::shared_ptr<ui::CollectionView>& RXShareActivityView::rowView() const {
  return operationCollectionView_ ? operationCollectionView_ : shareCollectionView_;
}

// The lists are read at each call, so entries changed later show up at the next reload, but the
// centring insets from buildRow stay as they were.
size_t RXShareActivityView::entryCount(const ui::CollectionView& row) const {
  if (!shareItem_) return 0;
  return row.tag() == kShareRowTag ? shareItem_->shareCCCellItems().size() : shareItem_->opreationCCCellItems().size();
}

std::shared_ptr<QVBaseCollectionCellItem> RXShareActivityView::entryAt(const ui::CollectionView& row,
                                                                       size_t index) const {
  // This also covers a missing item: the count is then 0, so no index gets past this line to the
  // dereferences below.
  if (index >= entryCount(row)) return nullptr;
  if (row.tag() == kShareRowTag) return shareItem_->shareCCCellItems()[index];
  return shareItem_->opreationCCCellItems()[index];
}

std::vector<std::shared_ptr<QVBaseCollectionCell>> RXShareActivityView::entryCells() const {
  std::vector<std::shared_ptr<QVBaseCollectionCell>> cells;
  const auto& row = rowView();
  if (!row) return cells;
  const size_t count = entryCount(*row);
  // A null is stored where the row gives no cell, so that position i in the result still belongs
  // to entry i.
  for (size_t i = 0; i < count; ++i)
    cells.push_back(
        std::dynamic_pointer_cast<QVBaseCollectionCell>(row->cellForItemAtIndexPath({0, static_cast<long>(i)})));
  return cells;
}

std::shared_ptr<QVPostDownloadAnimationView> RXShareActivityView::downloadView() const {
  for (const auto& cell : entryCells()) {
    auto operation = std::dynamic_pointer_cast<RXOperationCollectionViewCell>(cell);
    // The cast drops null cells and share cells, and cellItem() is tested because a cell has no
    // entry until it is filled. The match is by type, as the mask decides whether there is a cache
    // entry.
    if (operation && operation->cellItem() && operation->cellItem()->type() == RXShareActivityViewItem::kOperationCache)
      return operation->postDownloadAnimationView();
  }
  return nullptr;
}

void RXShareActivityView::pickEntryAtIndex(size_t index) {
  // Keeps the sheet alive to the end of the call, even if the delegate lets go of it.
  auto keep = std::static_pointer_cast<RXShareActivityView>(shared_from_this());
  const fnd::ObjectRef origin = shareItem_->originItem();
  // The type must still be the one the sheet was built with: the operations branch ends by
  // reloading operationCollectionView_, which exists only if the type was 1 at construction.
  if (shareItem_->activityType() != 1) {
    const auto& entries = shareItem_->shareCCCellItems();
    if (index >= entries.size()) return;
    // Copied out before the delegate runs, because `entries` refers to the item's own list, which
    // a delegate could refill.
    const unsigned long type = entries[index]->type();
    dismissViewControllerAnimated(true);
    if (auto d = delegate()) d->rxShareActivityViewShareItemPressWithType(type, origin);
    return;
  }
  const auto& entries = shareItem_->opreationCCCellItems();
  if (index >= entries.size()) return;
  const unsigned long type = entries[index]->type();
  // Only the bit 0x1 keeps the sheet open; the other cache entry, 0x8000, closes it like the rest.
  if (type != RXShareActivityViewItem::kOperationCache) dismissViewControllerAnimated(true);
  if (auto d = delegate()) d->rxShareActivityViewOperationItemPressWithType(type, origin);
  // The cache entry shows the state the delegate's action has just set.
  operationCollectionView_->reloadData();
}

void RXShareActivityView::showInView(ui::View& view) {
  fnd::assertMainThread();
  view.addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  // The panel starts just below the sheet's bottom edge and the animation lifts it by its own
  // height: on a 480-point screen its top goes from 480 to 290.
  UIViewTools::setTop(*contentView_, bounds().height());
  auto keep = std::static_pointer_cast<RXShareActivityView>(shared_from_this());
  ui::View::animate(kShowDuration, [keep] {
    keep->backgroundView_->setAlpha(0.4);
    UIViewTools::setBottom(*keep->contentView_, keep->bounds().height());
  });
}

void RXShareActivityView::dismissViewControllerAnimated(bool animated) {
  // Captured by both blocks, so the sheet lives until they have run, even when its superview held
  // the last reference.
  auto keep = std::static_pointer_cast<RXShareActivityView>(shared_from_this());
  auto hide = [keep] {
    keep->backgroundView_->setAlpha(0);
    UIViewTools::setTop(*keep->contentView_, keep->bounds().height());
  };
  auto done = [keep](bool) {
    // Closing twice, say by a second tap during the animation, runs this block twice; the later
    // run finds no superview and only logs.
    if (!keep->superview()) {
      LOG::debug("share", "already removed");
      return;
    }
    keep->removeFromSuperview();
  };
  if (!animated) {
    hide();
    done(true);
    return;
  }
  ui::View::animate(kShowDuration, hide, done);
}
