/*
 * Draws a post's like button and, to its right, a strip with the avatars of people who liked it.
 * The constructor makes both views with provisional frames, and setItem fills them from the row's
 * post and fits the strip to the space the button leaves. Taps on either view end in empty
 * handlers.
 */
#include "Class/Controllers/Profile/QVPersonFavorsCell.h"

#include <cmath>

#include "Class/Controllers/PostDetail/QVDetailLikeButton.h"
#include "Class/Controllers/Profile/QVPersonFavorsCellItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// The strip's taps lead nowhere on this row.
class QVPersonFavorsCell::StripDelegate final : public QVPostAvatarsViewDelegate {
 public:
  void postAvatarsViewPersonItemDidPressed(QVPostAvatarsView&, const std::shared_ptr<QVPersonItem>&) override {}
};

QVPersonFavorsCell::QVPersonFavorsCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Without an item the row is taken as 60 high. The button's top is then 12.5 rounded down to 12,
  // which keeps it on a whole point.
  const double height = item ? item->cellHeight() : 60;
  likeButton_ = std::make_shared<QVDetailLikeButton>(ui::Rect{15, std::floor((height - 35) / 2), 30, 35});
  // The button is the cell's own subview: it cannot outlive the cell.
  likeButton_->addTarget(
      nullptr, kLikeSelector, [this](const fnd::ObjectRef& s) { likeButtonPressed(s); },
      ui::ControlEvent::TouchUpInside);
  // Left and width are provisional and replaced in setItem; top and height stay as given here.
  postAvatarsView_ = std::make_shared<QVPostAvatarsView>(ui::Rect{15, 0, UIDeviceTools::screenWidth() - 30, 60}, 5);
  postAvatarsView_->setAvatarTotalCount(5);
  // The cell keeps its own reference, so the delegate lives as long as the cell whatever the strip
  // holds.
  stripDelegate_ = std::make_shared<StripDelegate>();
  postAvatarsView_->setDelegate(stripDelegate_);
  if (const auto& line = separatorLineImageView()) UIViewTools::setLeft(*line, 0);
  contentView()->addSubview(likeButton_);
  contentView()->addSubview(postAvatarsView_);
}

QVPersonFavorsCell::~QVPersonFavorsCell() = default;

void QVPersonFavorsCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  if (!likeButton_) return;
  auto row = std::dynamic_pointer_cast<QVPersonFavorsCellItem>(item);
  // A missing post is not an early exit: the count goes to 0, the liked state is cleared and the
  // strip is hidden, so nothing remains from an earlier row.
  auto post = row ? row->postItem() : nullptr;
  likeButton_->setLikeCount(post ? post->likesCount() : 0);
  likeButton_->setLiked(post && post->favored());
  const auto likers = post ? post->favors().value_or(std::vector<std::shared_ptr<QVRelationItem>>{})
                           : std::vector<std::shared_ptr<QVRelationItem>>{};
  // Depends on the list and not on the count, so a post with likes but no list of likers shows its
  // number without a strip.
  postAvatarsView_->setHidden(likers.empty());
  // With the button at 15 and 30 wide the strip starts at 60, leaving 260 points in a 320-point
  // cell.
  const double left = UIViewTools::right(*likeButton_) + 15;
  const double width = (item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth()) - left;
  postAvatarsView_->setFrame(
      {left, UIViewTools::top(*postAvatarsView_), width, UIViewTools::height(*postAvatarsView_)});
  // The total is passed beside the list because the post may have more likes than the likers it
  // carries.
  postAvatarsView_->setRelationItems(likers, post ? post->likesCount() : 0, true);
}

// Asks only whether the list takes the action; nothing is reported.
void QVPersonFavorsCell::likeButtonPressed(const fnd::ObjectRef&) {}
