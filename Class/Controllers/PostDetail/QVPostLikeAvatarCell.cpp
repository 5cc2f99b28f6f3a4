/*
 * Fills a strip of avatars with a post's likers and turns taps on it into selector actions for the
 * list. Setting the item and showing the images of a visible row both end in the same helper and
 * differ in the flag for local pictures. Taps come back through a small delegate object that the
 * cell owns, which adds the selector name.
 */
#include "Class/Controllers/PostDetail/QVPostLikeAvatarCell.h"

#include "Class/Controllers/PostDetail/QVPostLikeAvatarCellItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/Button.h"

namespace {

// With no item, or an item that yields no post, this returns early and the strip keeps what it
// showed.
void showLikers(QVPostAvatarsView& strip, const std::shared_ptr<FWTableCellItem>& item, bool localImage) {
  auto post = item ? item->as<QVPostItem>() : nullptr;
  if (!post) return;
  // A post without a list of likers gives an empty vector, while the total still comes from the
  // like count, so the two can differ.
  strip.setRelationItems(post->favors().value_or(std::vector<std::shared_ptr<QVRelationItem>>{}), post->likesCount(),
                         localImage);
}

}  // namespace

// The strip's delegate: the cell's own, living as long as it.
class QVPostLikeAvatarCell::StripDelegate final : public QVPostAvatarsViewDelegate {
 public:
  // The pointer back is raw because the cell owns this object: a shared one would form a cycle,
  // and neither would be freed.
  explicit StripDelegate(QVPostLikeAvatarCell* cell) : cell_(cell) {}
  void postAvatarsViewPersonItemDidPressed(QVPostAvatarsView& view,
                                           const std::shared_ptr<QVPersonItem>& person) override {
    cell_->reportSelectorAction(cell_->avatarsView_, ui::ControlEvent::TouchUpInside, fnd::Value(person),
                                kPersonPressed);
  }
  void postAvatarsViewMoreButtonDidPressed(QVPostAvatarsView&, const std::shared_ptr<ui::Button>&) override {
    // The more tap concerns no single person, so an empty value goes with it.
    cell_->reportSelectorAction(cell_->avatarsView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kMorePressed);
  }

 private:
  QVPostLikeAvatarCell* cell_;
};

QVPostLikeAvatarCell::QVPostLikeAvatarCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double width = item ? item->cellWidth() : 0;
  const double height = item ? item->cellHeight() : 60;
  // The strip starts 15 points in and ends at the cell's right edge: a cell 320 wide gives a strip
  // 305 wide.
  avatarsView_ = std::make_shared<QVPostAvatarsView>(ui::Rect{15, 0, width - 15, height}, 7);
  avatarsView_->setAvatarTotalCount(7);
  stripDelegate_ = std::make_shared<StripDelegate>(this);
  avatarsView_->setDelegate(stripDelegate_);
  contentView()->addSubview(avatarsView_);
}

QVPostLikeAvatarCell::~QVPostLikeAvatarCell() = default;

void QVPostLikeAvatarCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  showLikers(*avatarsView_, item, true);
}

void QVPostLikeAvatarCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto items = table.items();
  // The row is checked for negatives before the cast to size_t, which would turn -1 into a huge
  // index.
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto item =
      std::dynamic_pointer_cast<QVPostLikeAvatarCellItem>(FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]));
  if (item) showLikers(*avatarsView_, item, false);
}
