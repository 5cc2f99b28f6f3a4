/*
 * Fills a table with the songs in the device's library and lets the user pick and hear one.
 * generateDataSource empties the list and reads the library on a background queue; libraryDidLoad
 * then builds the rows on the main queue. The choice is held as an id and a row, and the id lets a
 * fresh list find and tick its new row. A tap updates both, then hands the row to
 * musicTickCellPlayWithInfo, which starts the player.
 */
#include "Class/Controllers/Publish/JXiPodMusicListViewController.h"

#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/MusicLibrary.h"

// Virtual calls made during construction do not reach a subclass, so the qualified name says which
// version runs.
JXiPodMusicListViewController::JXiPodMusicListViewController() { JXiPodMusicListViewController::initSettings(); }

JXiPodMusicListViewController::JXiPodMusicListViewController(std::shared_ptr<QVPostSession> session)
    : JXBaseMusicListViewController(std::move(session)) {
  JXiPodMusicListViewController::initSettings();
}

void JXiPodMusicListViewController::initSettings() {
  JXBaseMusicListViewController::initSettings();
  // generateDataSource adds the loading spinner only while this flag is false.
  setTableSpinnerHidden(false);
  setOnlineShow(true);
}

void JXiPodMusicListViewController::viewDidLoad() {
  JXBaseMusicListViewController::viewDidLoad();
  if (tableView()) tableView()->setTableHeaderView(nullptr);
}

void JXiPodMusicListViewController::updateNavigationBar(bool animated) {
  JXBaseMusicListViewController::updateNavigationBar(animated);
  setNaviTitle("本地音乐");
}

void JXiPodMusicListViewController::generateDataSource() {
  JXBaseMusicListViewController::generateDataSource();
  dataSource()->clear();
  ++libraryReads_;
  if (!tableSpinnerHidden() && tableView()) tableView()->addInitialLoadingSpinner();
  auto done = fnd::guard(this, [](JXiPodMusicListViewController& self, std::vector<media::MediaItem> songs) {
    self.libraryDidLoad(std::move(songs));
  });
  // The work on the queue touches no member of the controller; only done, called on the main
  // queue, leads back to it.
  fnd::makeSerialQueue("iPodMediaInputQueue")->async([done] {
    std::vector<media::MediaItem> music;
    for (auto& song : media::MusicLibrary::items()) {
      if (song.mediaType == media::kMediaTypeMusic) music.push_back(std::move(song));
    }
    // mutable lets the list be moved on; in a const closure std::move would end in a copy.
    fnd::mainQueue().async([done, music = std::move(music)]() mutable { done(std::move(music)); });
  });
}

void JXiPodMusicListViewController::libraryDidLoad(std::vector<media::MediaItem> songs) {
  std::vector<ItemRef> rows;
  for (auto& song : songs) {
    // Take the id first, because the next line moves song away.
    const std::string id = std::to_string(song.persistentID);
    auto row = JXOneMusicCellItem::cellItemWithSong(std::make_shared<JXLibrarySong>(std::move(song)));
    if (currentAudioId() == id) {
      row->setTicked(true);
      setCurrentCellItem(row);
    }
    rows.push_back(row);
  }
  if (rows.empty()) {
    auto empty = theEmptyCellItemWithCorrectCellHeight();
    empty->setTip(std::string(kJXiPodMusicListEmptyTip));
    rows.push_back(empty);
  }
  dataSource()->setCellItems(std::move(rows));
  if (tableView()) {
    tableView()->dismissLoadingSpinner();
    tableView()->reloadData();
  }
}

void JXiPodMusicListViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(
    ui::TableView& table, const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell,
    const ui::IndexPath& path) {
  JXBaseMusicListViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(table, item, cell, path);
  auto row = std::dynamic_pointer_cast<JXOneMusicCellItem>(item);
  auto song = row ? row->rawObject().objectAs<JXLibrarySong>() : nullptr;
  if (!song) return;
  // Untick the old row before currentCellItem changes. Tapping the row already chosen unticks it
  // and ticks it again, so it ends ticked.
  if (currentCellItem()) currentCellItem()->setTicked(false);
  setCurrentAudioId(std::to_string(song->item().persistentID));
  setCurrentCellItem(row);
  row->setTicked(true);
  didSelectMusic();
  // The reload at the end of this call draws the changed ticks.
  musicTickCellPlayWithInfo(fnd::Value::dict({{"FWTableCellItem", fnd::Value(fnd::ObjectRef(row))}}));
}

void JXiPodMusicListViewController::musicTickCellPlayWithInfo(const fnd::Value& info) {
  JXBaseMusicListViewController::musicTickCellPlayWithInfo(info);
  auto row = info["FWTableCellItem"].objectAs<JXOneMusicCellItem>();
  auto song = row ? row->rawObject().objectAs<JXLibrarySong>() : nullptr;
  if (song) {
    // Playback is put off to a later turn of the main run loop, so the reload below comes first.
    fnd::RunLoop::main().performAfterDelay(this, 0.01, fnd::guard(this, [song](JXiPodMusicListViewController& self) {
                                             self.player()->playWithMPMediaItem(song->item());
                                           }));
  }
  if (tableView()) tableView()->reloadData();
}
