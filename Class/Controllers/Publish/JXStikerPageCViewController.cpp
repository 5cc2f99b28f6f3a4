/*
 * Runs one page of emoji keys and turns touches on it into dictionaries for the page's owner. Taps
 * come in through the list's selection callback, long presses from a recognizer on the page's
 * view, and longPressed works out which key lies under the finger. Two fields carry over between
 * the steps of a press: the last key touched, and whether the press is being ignored.
 */
#include "Class/Controllers/Publish/JXStikerPageCViewController.h"

#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

JXStikerPageCViewController::JXStikerPageCViewController() = default;

void JXStikerPageCViewController::initWithCellSelectionBlock(InfoBlock block) {
  cellSelectionBlock_ = std::move(block);
  // The view is made now; the grid keeps the keyboard grey.
  view();
  // Loading the view runs viewDidLoad, which clears the background, so the grey has to be set
  // after it or it would be lost.
  view()->setBackgroundColor(UIColorJX::JXCustomKeyboardBgColor());
}

std::shared_ptr<ui::CollectionViewLayout> JXStikerPageCViewController::defaultLayout() const {
  return std::make_shared<JXStikerPageFlowLayout>();
}

void JXStikerPageCViewController::viewDidLoad() {
  QVHJBaseCollectionViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::clearColor());
  collectionView()->setBackgroundColor(ui::Color::clearColor());
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->setMinimumPressDuration(0.2);
  press->addTarget(
      nullptr, "longPressed:", fnd::guard(this, [](JXStikerPageCViewController& self, const fnd::ObjectRef& sender) {
        auto recognizer = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
        if (!recognizer) return;
        self.longPressed(recognizer->state(), recognizer->locationInView(self.view().get()));
      }));
  view()->addGestureRecognizer(press);
}

void JXStikerPageCViewController::cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(
    ui::CollectionView& view, const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>& cell,
    const ui::IndexPath& path) {
  QVHJBaseCollectionViewController::cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(view, item, cell,
                                                                                                       path);
  if (!cellSelectionBlock_) return;
  fnd::Dictionary info;
  info.set("FWTableCell", fnd::Value(std::static_pointer_cast<fnd::Object>(cell)));
  info.set("FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(item)));
  info.set("FWTableIndexPath", fnd::Value(ui::IndexPathObject::make(path)));
  cellSelectionBlock_(fnd::Value(std::move(info)));
}

std::optional<ui::Size> JXStikerPageCViewController::collectionViewLayoutSizeForItemAtIndexPath(
    ui::CollectionView&, const ui::IndexPath& path) {
  auto key = std::dynamic_pointer_cast<JXBaseStikerCCellItem>(dataSource()->cellItemForIndexPath(path));
  if (!key) return std::nullopt;
  return key->itemSize();
}

// Takes the point in the page's view, the space both limits are measured in. With a page 176 high,
// y = 10 is out of the grid, while 15 and 176 are still in it.
void JXStikerPageCViewController::longPressed(ui::GestureState state, ui::Point point) {
  const bool outOfGrid = point.y < kTopOutOfRange || point.y > view()->bounds().height();
  if (state == ui::GestureState::Began && outOfGrid) {
    ignoreGesture_ = true;
    return;
  }
  // A press that began inside and slides out is not stopped here: it goes on reporting, with
  // touchPointOutOfRange true and no cell.
  if (ignoreGesture_) {
    if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) ignoreGesture_ = false;
    return;
  }
  bool outOfRange = outOfGrid;
  bool shouldMove = false;
  std::shared_ptr<ui::CollectionViewCell> found;
  std::shared_ptr<QVBaseCollectionCellItem> foundItem;
  if (!outOfGrid) {
    // Cell frames are in the collection view's coordinates, which scrolling can shift against the
    // page's, so the point is converted before the test.
    const ui::Point inGrid = view()->convertPointToView(point, collectionView().get());
    for (const auto& cell : collectionView()->visibleCells()) {
      const ui::Rect f = cell->frame();
      // Edges count as inside, so a point on a border shared by two keys goes to whichever
      // visibleCells lists first.
      if (inGrid.x < f.minX() || inGrid.x > f.maxX() || inGrid.y < f.minY() || inGrid.y > f.maxY()) continue;
      auto path = collectionView()->indexPathForCell(*cell);
      auto item = path ? dataSource()->cellItemForIndexPath(*path) : nullptr;
      // The loop ends here before lastSelectIndexPath_ changes, so sliding from a key to delete
      // and back to that key gives layerViewShouldMove false.
      if (std::dynamic_pointer_cast<JXDeleteCCellItem>(item)) {
        outOfRange = true;
        break;
      }
      found = cell;
      foundItem = item;
      // Compare before storing, or the two paths would be equal each time. The field starts empty,
      // so the first key touched counts as a move.
      shouldMove = path != lastSelectIndexPath_;
      lastSelectIndexPath_ = path;
      break;
    }
  }
  if (!longPressesBlock_) return;
  fnd::Dictionary info;
  info.set("UIGestureRecognizerState", fnd::Value(static_cast<long>(state)));
  info.set("layerViewShouldMove", fnd::Value(shouldMove));
  info.set("touchPointOutOfRange", fnd::Value(outOfRange));
  if (found) {
    info.set("JXBaseStikerCCell", fnd::Value(std::static_pointer_cast<fnd::Object>(found)));
    info.set("JXBaseStikerCCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(foundItem)));
  }
  longPressesBlock_(fnd::Value(std::move(info)));
}
