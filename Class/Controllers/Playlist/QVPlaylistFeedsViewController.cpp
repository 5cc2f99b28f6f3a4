/*
 * Shows the player's playlist over a blurred picture of the playing post and hands a tapped post
 * to the delegate. initDataSource turns the playlist into rows and notes the playing one, to which
 * viewDidAppear scrolls. Pictures for the background go through tempImageView_, whose delegate
 * calls end in updateBackGroundImage; that fills both the background and the top bar. Player
 * notifications load the new picture and reload the table, so that the cells ask the player for
 * their state again.
 */
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"

#include <cmath>

#include "Class/Controllers/Playlist/QVPlayListCellItem.h"
#include "Class/Controllers/Playlist/QVPlayListNaviView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TableView.h"

QVPlaylistFeedsViewController::QVPlaylistFeedsViewController() {
  setHideTopShadow(true);
  setNavigationBarHidden(true);
}

const std::shared_ptr<QVPlayListNaviView>& QVPlaylistFeedsViewController::naviView() {
  // Made on first use, so viewDidLoad and updateBackGroundImage get the same bar whichever asks
  // first.
  if (!naviView_) {
    naviView_ = std::make_shared<QVPlayListNaviView>(ui::Rect{0, 0, ui::Screen::main().bounds().width(), kNaviHeight});
    naviView_->leftButton()->addTarget(
        nullptr, "backButtonPressed:", fnd::guard(this, &QVPlaylistFeedsViewController::backButtonPressed),
        ui::ControlEvent::TouchUpInside);
  }
  return naviView_;
}

void QVPlaylistFeedsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(fnd::localizedString("播放列表"));
  auto table = tableView();
  view()->addSubview(naviView());
  table->setDragDownRefresh(false);
  table->setBackgroundColor(ui::Color::clearColor());
  // Not added to the view here: it serves as a loader whose finished pictures reach this screen
  // through the delegate calls.
  tempImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, 50, 50});
  // shared_from_this needs the screen to be owned by a shared_ptr already, so this cannot move to
  // the constructor.
  tempImageView_->setDelegate(std::dynamic_pointer_cast<QVTImageViewDelegate>(shared_from_this()));
  // Behind the list: the picture, filling the table's place.
  backGroundImageView_ = std::make_shared<ui::ImageView>(table->frame());
  backGroundImageView_->setBackgroundColor(ui::Color::clearColor());
  backGroundImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  backGroundImageView_->setClipsToBounds(true);
  backGroundImageView_->setImage(effectImage_);
  view()->setBackgroundColor(ui::Color::blackColor());
  // Index 0 puts the picture beneath the table, whose clear background lets it show through.
  view()->insertSubview(backGroundImageView_, 0);
  // Must come after tempImageView_ and the background view exist: it may start a load whose result
  // is drawn into them.
  initDataSource();
  table->reloadData();
}

void QVPlaylistFeedsViewController::initDataSource() {
  auto rows = this->rows();
  rows.clear();
  // Forgotten first, so that a list in which nothing plays does not scroll to an old row.
  currentPlayIndexPath_.reset();
  auto player = QVTFeedPlayer::getInstance();
  const auto& playlist = player->playlist();
  // Without a playlist the list stays empty, as the rows are already cleared.
  if (!playlist) return;
  for (const auto& post : playlist->playlistPostItems())
    rows.addCellItemWithObject<QVPlayListCellItem>(fnd::ObjectRef(post));
  const auto& posts = playlist->playlistPostItems();
  for (size_t i = 0; i < posts.size(); ++i) {
    QVFeedPlayingPlaceHolder probe(posts[i]);
    // The loop does not stop at a match; if the player reports several posts as playing, the last
    // one gives the row and the last picture request.
    if (!player->isPlayingWithObject(probe)) continue;
    tempImageView_->loadImageWithImageUrl(posts[i]->imageUrlK());
    // The index in the playlist serves as the row number because the rows were added above in the
    // same order.
    currentPlayIndexPath_ = ui::IndexPath{0, static_cast<long>(i)};
  }
}

void QVPlaylistFeedsViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  tableView()->reloadData();
  // Follows the reload, so the table knows its rows before it is asked to scroll to one.
  scrollToCurrentPlayIndexPath();
}

void QVPlaylistFeedsViewController::scrollToCurrentPlayIndexPath() {
  if (currentPlayIndexPath_)
    tableView()->scrollToRowAtIndexPath(*currentPlayIndexPath_, ui::TableViewScrollPosition::Top, true);
}

void QVPlaylistFeedsViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  auto& center = fnd::NotificationCenter::defaultCenter();
  nextObserver_ = center.observe(kQVTFeedPlayerObjectPlaylistNext, this,
                                 &QVPlaylistFeedsViewController::playListNextObjectWillPlay);
  // A stop shares the handler of the next-post notification, since both need the waves in the rows
  // drawn anew.
  stopObserver_ =
      center.observe(kQVTFeedPlayerObjectDidStop, this, &QVPlaylistFeedsViewController::playListNextObjectWillPlay);
}

void QVPlaylistFeedsViewController::removeGlobalNotification() {
  QVListTableViewController::removeGlobalNotification();
  nextObserver_ = {};
}

void QVPlaylistFeedsViewController::playListNextObjectWillPlay(const fnd::Notification& n) {
  // The object is the playing object (or [audio URL, playing object]); the
  // post's picture comes from the cache only.
  auto playing = std::dynamic_pointer_cast<QVFeedPlaying>(n.object);
  if (!playing) {
    const fnd::Value boxed = fnd::BoxedValue::unbox(n.object);
    // In the array form the playing object is the last element; an empty array leaves playing null
    // and only the reload happens.
    if (const fnd::Array* pair = boxed.arrayPtr(); pair && !pair->empty())
      playing = pair->back().objectAs<QVFeedPlaying>();
  }
  if (auto post = playing ? playing->playerPostItem() : nullptr)
    tempImageView_->loadLocalImageWithImageUrl(post->imageUrlK());
  // Runs even when no post was found, because each cell's wave depends on the player's state and
  // not on this notification's object.
  tableView()->reloadData();
}

void QVPlaylistFeedsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVListTableViewController::applicationDidBecomeActive(n);
  // Playback may have changed while the application was inactive, so the rows are drawn again.
  tableView()->reloadData();
}

void QVPlaylistFeedsViewController::backButtonPressed(const fnd::ObjectRef&) {
  if (auto nav = navigationController()) nav->popViewController(true);
}

void QVPlaylistFeedsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPlayListCellItem>(item);
  auto post = row ? row->as<QVPostItem>() : nullptr;
  // A row without a post neither tells the delegate nor closes the screen.
  if (!post) return;
  // The delegate is told before the pop, while this screen is still on the navigation stack.
  if (auto d = delegate()) d->qvPlaylistFeedsViewControllerSwapToPost(post);
  if (auto nav = navigationController()) nav->popViewController(true);
}

void QVPlaylistFeedsViewController::imageDidLoadedInView(QVTImageView& view) { updateBackGroundImage(view.image()); }

// A reused picture takes the same path as a newly loaded one, so the background follows in both
// cases.
void QVPlaylistFeedsViewController::imageDidReuseInView(QVTImageView& view) { updateBackGroundImage(view.image()); }

void QVPlaylistFeedsViewController::updateBackGroundImage(const ui::ImageRef& image) {
  // Without a picture the former background stays; the second test covers a call that arrives
  // before viewDidLoad has made the view.
  if (!image || !backGroundImageView_) return;
  backGroundImageView_->setImage(UIImageDrawing::applyRuxiEffect(image));
  const ui::Size size = backGroundImageView_->bounds().size;
  // Taken after the new picture is set: the view is drawn as it appears, scaled and clipped, so
  // the strip cut from its top continues the background without a visible seam. Cutting from the
  // source picture would ignore that scaling.
  auto whole = UIImageDrawing::imageFromViewSize(*backGroundImageView_, size);
  auto strip = whole ? UIImageDrawing::subImageAtRect(whole, {0, 0, size.width, kNaviHeight}) : nullptr;
  // If the drawing fails, the strip is null and the bar loses its picture while the background
  // keeps the new one.
  naviView()->bgImageView()->setImage(strip);
  naviView()->bgImageView()->setAlpha(0.99);
}
