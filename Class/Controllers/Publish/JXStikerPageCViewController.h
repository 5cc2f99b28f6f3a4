// JXStikerPageCViewController: one page of the emoji keyboard: a grid of
// emoji keys and the delete key on the keyboard grey. A tap reports the cell,
// item and index path through cellSelectionBlock; a long press (0.2 s) reports
// every step through longPressesBlock: the gesture state, whether the touch is
// out of the grid (the top 15 points, below the page, or on the delete key),
// whether the preview should move to another cell, and the cell and item under
// the finger. A press that began out of the grid reports nothing until it ends.
//
// Made with std::make_shared, then initWithCellSelectionBlock. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Class/RUXI-Common/Lists/QVHJBaseCollectionViewController.h"
#include "Platform/UI/GestureRecognizer.h"

class JXStikerPageCViewController : public QVHJBaseCollectionViewController {
 public:
  using InfoBlock = std::function<void(const fnd::Value& info)>;
  static constexpr double kTopOutOfRange = 15;
  JXStikerPageCViewController();
  RUXI_CLASS(JXStikerPageCViewController, QVHJBaseCollectionViewController)

  void initWithCellSelectionBlock(InfoBlock block);
  void setLongPressesBlock(InfoBlock block) { longPressesBlock_ = std::move(block); }
  std::shared_ptr<ui::CollectionViewLayout> defaultLayout() const override;
  void viewDidLoad() override;
  void cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(
      ui::CollectionView& view, const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>& cell,
      const ui::IndexPath& path) override;
  // The keys size themselves.
  std::optional<ui::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& view,
                                                                     const ui::IndexPath& path) override;
  // One step of the long press at the point (in the page's view).
  void longPressed(ui::GestureState state, ui::Point point);

  const std::optional<ui::IndexPath>& lastSelectIndexPath() const { return lastSelectIndexPath_; }
  bool ignoreGesture() const { return ignoreGesture_; }

 private:
  InfoBlock cellSelectionBlock_;
  InfoBlock longPressesBlock_;
  std::optional<ui::IndexPath> lastSelectIndexPath_;
  bool ignoreGesture_ = false;
};
