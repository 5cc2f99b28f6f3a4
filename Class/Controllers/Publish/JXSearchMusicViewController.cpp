/*
 * Runs a paged song search and auditions its results through the kit's player.
 * searchChnagedWithText starts a search and askNextPage continues it; both hand their answers to
 * generDatasourceHasMore, which builds the rows. Answers arrive later, so each carries the value
 * searchGeneration_ had when it was asked for and is dropped if another search has begun. Playing
 * starts a poll in updateTime that runs until the length is known or stopDurationPolling ends it.
 */
#include "Class/Controllers/Publish/JXSearchMusicViewController.h"

#include <algorithm>
#include <cctype>

#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/JXSearchMusicPlayerEngine.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/QVPlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/MusicPlayerManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// selectedSongid_ is text while the kit's ids are integers; the stored id and the one compared
// with it both go through here, so their formats agree.
std::string searchMusicSongId(int64_t id) { return fnd::format("%ld", static_cast<long>(id)); }
}  // namespace

JXSearchMusicViewController::JXSearchMusicViewController() { JXSearchMusicViewController::initSettings(); }

JXSearchMusicViewController::JXSearchMusicViewController(std::shared_ptr<QVPostSession> session)
    : JXBaseMusicListViewController(std::move(session)) {
  JXSearchMusicViewController::initSettings();
}

void JXSearchMusicViewController::initSettings() {
  JXBaseMusicListViewController::initSettings();
  setNavigationBarHidden(true);
  setTableSpinnerHidden(true);
  musicSet_.clear();
  // Done before anything can play, since the kit's play, stop and length calls are served by this
  // engine.
  JXSearchMusicPlayerEngine::installIfNeeded();
}

void JXSearchMusicViewController::addGlobalNotification() {
  JXBaseMusicListViewController::addGlobalNotification();
  auto& center = fnd::NotificationCenter::defaultCenter();
  searchObservers_.push_back(center.observe(kits::kPlayerManagerStateChangeNotification, this,
                                            &JXSearchMusicViewController::playerManagerStateChange));
  searchObservers_.push_back(center.observe(fnd::kApplicationDidBecomeActiveNotification, this,
                                            &JXSearchMusicViewController::applicationDidBecomeActive));
}

void JXSearchMusicViewController::viewDidLoad() {
  JXBaseMusicListViewController::viewDidLoad();
  const double width = view()->bounds().width();
  // The header added below covers the top 100 points, so the table is inset by as much and
  // scrolled to match; otherwise the first rows would start hidden under it.
  setDefaultTableContentInset({100, 0, 0, 0});
  tableView()->setContentOffset({0, -100});
  tableView()->setHasRefreshControl(false);
  auto header = std::make_shared<ui::ImageView>(ui::Rect{-1, 0, width + 1, 100});
  if (auto shadow = ui::Image::imageNamed("publish_addmusic_bottom_shadow")) {
    header->setImage(shadow->resizable({1, 5, 6, 1}, ui::Image::ResizingMode::Stretch));
  }
  // The search field and the cancel button sit inside this image view and get touches only if it
  // accepts them.
  header->setUserInteractionEnabled(true);
  auto logo = std::make_shared<ui::ImageView>(ui::Image::imageNamed("publish_xiami_search"));
  logo->setFrame({10, 32, logo->bounds().width(), logo->bounds().height()});
  header->addSubview(logo);
  // The field goes under the logo but no lower than 56, so that its 44 points still end within the
  // header (56 + 44 = 100). A logo 20 high gives 32 + 20 = 52; one 30 high gives 62, cut to 56.
  searchBar_ = std::make_shared<QVSearchBar>(ui::Rect{0, std::min(logo->frame().maxY(), 56.0), width - 55, 44});
  searchBar_->setBarTintColor(ui::Color::rgb(34 / 255.0, 97 / 255.0, 221 / 255.0));
  searchBar_->setPlaceholder("搜索歌曲、歌手名");
  searchBar_->setTextFieldBackgroundColor(UIColorRUXI::ruxiTextFieldBackgroundColor());
  // Set here rather than in initSettings, which the constructors run: shared_from_this works only
  // once a shared_ptr owns the screen.
  searchBar_->setDelegate(std::dynamic_pointer_cast<ui::SearchBarDelegate>(shared_from_this()));
  header->addSubview(searchBar_);
  searchCancelButton_ = std::make_shared<ui::Button>(ui::Rect{width - 55, 0, 40, 32}, ui::ButtonType::Custom);
  searchCancelButton_->setCenter({width - 55 + 20, searchBar_->center().y});
  UIButtonTheme::setThemeUIType(*searchCancelButton_, "|Root|NavigationBar|BoldButton");
  searchCancelButton_->setTitle("取消", ui::ControlState::Normal);
  searchCancelButton_->addTarget(nullptr, "searchCancelButtonPressed",
                                 fnd::guard(this, [](JXSearchMusicViewController& self,
                                                     const fnd::ObjectRef&) { self.searchCancelButtonPressed(); }),
                                 ui::ControlEvent::TouchUpInside);
  header->addSubview(searchCancelButton_);
  view()->addSubview(header);
}

void JXSearchMusicViewController::viewWillAppear(bool animated) {
  JXBaseMusicListViewController::viewWillAppear(animated);
  // The keyboard comes up only for an empty field, so returning to a list of results leaves them
  // uncovered. viewDidAppear tries again if the field did not take the focus here.
  if (searchBar_ && searchBar_->text().empty()) searchBar_->becomeFirstResponder();
}

void JXSearchMusicViewController::viewDidAppear(bool animated) {
  JXBaseMusicListViewController::viewDidAppear(animated);
  if (searchBar_ && searchBar_->text().empty() && !searchBar_->isFirstResponder()) searchBar_->becomeFirstResponder();
}

void JXSearchMusicViewController::viewDidDisappear(bool animated) {
  JXBaseMusicListViewController::viewDidDisappear(animated);
  // Covered or gone: no more looking for the song's length.
  stopDurationPolling();
  auto& kit = kits::MusicPlayerManager::shared();
  if (kit.isPlaying()) kit.stop();
}

void JXSearchMusicViewController::searchChnagedWithText(const std::string& key) {
  next_ = 0;
  searchText_ = key;
  dataSource()->clear();
  musicSet_.clear();
  // Makes the answers of earlier searches stale, also when the key is empty and no new request
  // follows.
  const uint64_t generation = ++searchGeneration_;
  // A stale answer returns before it resets this flag, so it is reset here; left set, it would
  // block paging for good after an emptied search.
  askingPage_ = false;
  if (!key.empty()) {
    auto loading = QVHJBaseCellItem::cellItem<QVLoadingCellItem>();
    loading->setCellHeight(kSearchingRowHeight);
    dataSource()->addCellItem(loading);
  }
  if (tableView()) tableView()->reloadData();
  if (key.empty()) return;
  askingPage_ = true;
  kits::MusicService::shared().searchSongs(
      key, 0,
      fnd::guard(this,
                 [generation](JXSearchMusicViewController& self, std::vector<kits::MusicSong> songs, int64_t page) {
                   // Checked before the flag is touched, so a late answer cannot release the flag
                   // that a newer search holds.
                   if (generation != self.searchGeneration_) return;
                   self.askingPage_ = false;
                   self.dataSource()->clear();
                   self.musicSet_.clear();
                   self.next_ = page;
                   // The first answer is taken to have more; the end shows only when a later
                   // request gets back the page it asked for.
                   self.generDatasourceHasMore(songs, true);
                 }));
}

void JXSearchMusicViewController::generDatasourceHasMore(const std::vector<kits::MusicSong>& songs, bool more) {
  auto source = dataSource();
  // next_ still holds the page that was asked for when a later page arrives. After a page with
  // songs the last row is the loading row, which makes way for the new rows; at 0 the list starts
  // afresh.
  if (next_ != 0) {
    if (!source->isEmpty()) source->mutableCellItems().pop_back();
  } else {
    source->clear();
  }
  size_t added = 0;
  for (const auto& song : songs) {
    // Pages may overlap: with songs 7 and 8 listed, a page holding 8 and 9 adds only 9.
    if (!musicSet_.insert(song.songId).second) continue;
    auto row = JXOneMusicCellItem::cellItemWithSong(std::make_shared<JXServiceSong>(song));
    // The chosen id outlives a search, so the same song found again comes back ticked, and its new
    // row replaces the old one as the current row.
    if (selectedSongid_ == searchMusicSongId(song.songId)) {
      row->setTicked(true);
      setCurrentCellItem(row);
    }
    source->addCellItem(row);
    ++added;
  }
  if (more) {
    source->addCellItem(QVHJBaseCellItem::cellItem<QVLoadingCellItem>());
  } else {
    source->addCellItem(QVHJBaseCellItem::cellItem<QVPlaceholderCellItem>());
  }
  // Judged by the songs received, not by the rows added, so a page made up of duplicates brings no
  // empty row.
  if (songs.empty()) {
    auto empty = theEmptyCellItemWithCorrectCellHeight();
    empty->setCellHeight(kEmptyRowHeight);
    source->addCellItem(empty);
  }
  (void)added;
  if (tableView()) tableView()->reloadData();
}

void JXSearchMusicViewController::askNextPage() {
  // One request at a time: the loading row can be displayed repeatedly while scrolling, and each
  // display ends up here.
  if (askingPage_ || searchText_.empty()) return;
  askingPage_ = true;
  const uint64_t generation = searchGeneration_;
  const int64_t asked = next_;
  kits::MusicService::shared().searchSongs(
      searchText_, asked,
      fnd::guard(this, [generation, asked](JXSearchMusicViewController& self, std::vector<kits::MusicSong> songs,
                                           int64_t page) {
        if (generation != self.searchGeneration_) return;
        self.askingPage_ = false;
        // Getting the same page back means the end. Asking for 2 and getting 3 leaves a loading
        // row; asking for 3 and getting 3 puts the placeholder there instead.
        self.generDatasourceHasMore(songs, page != asked);
        // Stored after the rows are built, because generDatasourceHasMore reads the old value.
        self.next_ = page;
      }));
}

void JXSearchMusicViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table,
                                                                            ui::TableViewCell& cell,
                                                                            const ui::IndexPath& path) {
  JXBaseMusicListViewController::tableViewWillDisplayCellForRowAtIndexPath(table, cell, path);
  auto item = dataSource()->cellItemForIndexPath(path);
  if (std::dynamic_pointer_cast<QVLoadingCellItem>(item)) {
    // After the layout pass that shows it; the new search's own loading row asks nothing while its search runs.
    fnd::RunLoop::main().performAfterDelay(
        this, 0, fnd::guard(this, [](JXSearchMusicViewController& self) { self.askNextPage(); }));
  }
}

void JXSearchMusicViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(
    ui::TableView& table, const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell,
    const ui::IndexPath& path) {
  auto row = std::dynamic_pointer_cast<JXOneMusicCellItem>(item);
  auto song = row ? row->rawObject().objectAs<JXServiceSong>() : nullptr;
  // Loading, placeholder and empty rows carry no service song, so a tap on them ends here and
  // leaves the tick alone.
  if (!song) return;
  JXBaseMusicListViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(table, item, cell, path);
  if (currentCellItem()) currentCellItem()->setTicked(false);
  setCurrentCellItem(row);
  row->setTicked(true);
  selectedSongid_ = searchMusicSongId(song->song().songId);
  musicTickCellPlayWithInfo(fnd::Value::dict({{"FWTableCellItem", fnd::Value(fnd::ObjectRef(row))}}));
}

void JXSearchMusicViewController::musicTickCellPlayWithInfo(const fnd::Value& info) {
  JXBaseMusicListViewController::musicTickCellPlayWithInfo(info);
  auto row = info["FWTableCellItem"].objectAs<JXOneMusicCellItem>();
  auto song = row ? row->rawObject().objectAs<JXServiceSong>() : nullptr;
  if (!song) return;
  // Cleared first, so the stopping branch leaves the row shown as not playing; the other branch
  // sets it again.
  row->setIsPlaying(false);
  auto& kit = kits::MusicPlayerManager::shared();
  // Songs are compared by id, not by row, since a new search builds new rows for the same song.
  if (currentPlaySong_ && currentPlaySong_->songId == song->song().songId) {
    currentPlaySong_.reset();
    kit.stop();
    stopDurationPolling();
  } else {
    row->setIsPlaying(true);
    kit.play(song->song());
    currentPlaySong_ = song->song();
    updateTime();
  }
  if (tableView()) tableView()->reloadData();
}

void JXSearchMusicViewController::playMusicItem(const std::shared_ptr<JXOneMusicCellItem>& row) {
  auto song = row ? row->rawObject().objectAs<JXServiceSong>() : nullptr;
  if (!song) return;
  if (currentPlayCellItem()) currentPlayCellItem()->setIsPlaying(false);
  // The current song plays again when it has stopped since (its length is learnt by playing).
  if (!currentPlaySong_ || currentPlaySong_->songId != song->song().songId ||
      !kits::MusicPlayerManager::shared().isPlaying()) {
    // If this row was already the current one, its flag was cleared just above, so the switch
    // turns it on.
    row->setIsPlaying(!row->isPlaying());
    kits::MusicPlayerManager::shared().play(song->song());
    currentPlaySong_ = song->song();
  }
  setCurrentPlayCellItem(row);
  updateTime();
  reloadRowOf(row);
}

void JXSearchMusicViewController::updateTime() {
  // Drops a look still waiting, so that repeated calls never leave two polls running. The name
  // must match the one used below and in stopDurationPolling.
  fnd::RunLoop::main().cancelPerforms(this, "updateTime");
  const double duration = kits::MusicPlayerManager::shared().duration();
  // 0 stands for a length not known yet. If it becomes known 1.2 s after the first look, the looks
  // at 0, 0.5 and 1.0 s find 0 and the one at 1.5 s fills the row.
  if (duration == 0) {
    fnd::RunLoop::main().performAfterDelay(
        this, kDurationPoll, fnd::guard(this, [](JXSearchMusicViewController& self) { self.updateTime(); }),
        "updateTime");
    return;
  }
  if (auto row = currentPlayCellItem()) {
    row->setPlayDuration(duration);
    reloadRowOf(row);
  }
}

void JXSearchMusicViewController::stopDurationPolling() { fnd::RunLoop::main().cancelPerforms(this, "updateTime"); }

void JXSearchMusicViewController::reloadRowOf(const std::shared_ptr<JXOneMusicCellItem>& row) {
  const uint64_t index = dataSource()->rowIndexForCellItem(row);
  // An index at or past the count is taken as a row no longer listed, for example after a new
  // search; the table must not be asked to reload it.
  if (index >= dataSource()->cellItemsCount() || !tableView()) return;
  tableView()->reloadRowsAtIndexPaths({{0, static_cast<long>(index)}}, ui::TableViewRowAnimation::None);
}

void JXSearchMusicViewController::searchCancelButtonPressed() {
  if (searchBar_ && searchBar_->isFirstResponder()) {
    stopDurationPolling();
    if (auto navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  if (searchBar_) {
    searchBar_->setText("");
    searchBar_->becomeFirstResponder();
  }
  // An empty key clears the rows and the known ids and outdates pending answers without asking the
  // kit for anything.
  searchChnagedWithText("");
}

void JXSearchMusicViewController::playerManagerStateChange(const fnd::Notification& n) {
  const fnd::Value* state = n.userInfo.find("state");
  if (!state || !state->isNumber() || state->int64Value() != kits::kPlayerManagerStateStopped) return;
  // The stop of one song can be reported when the next already plays; the poll for the new song's
  // length must then go on.
  if (!kits::MusicPlayerManager::shared().isPlaying()) stopDurationPolling();
  if (auto row = currentPlayCellItem()) row->setIsPlaying(false);
  if (tableView()) tableView()->reloadData();
}

void JXSearchMusicViewController::applicationDidBecomeActive(const fnd::Notification&) {
  // Playback may have changed while the app was in the background, so the flag is read again from
  // the kit.
  if (auto row = currentPlayCellItem()) row->setIsPlaying(kits::MusicPlayerManager::shared().isPlaying());
  if (tableView()) tableView()->reloadData();
}

bool JXSearchMusicViewController::searchBarShouldChangeTextInRangeReplacementText(ui::SearchBar& bar, ui::TextRange,
                                                                                  const std::string& text) {
  // Return arrives as a typed line break. Only a copy of the text is stripped, so "a b" is
  // searched as "ab" while the field keeps its space; a field of spaces alone gives an empty key
  // and clears the results.
  if (text == "\n") {
    std::string key = bar.text();
    // The unsigned char matters: std::isspace is undefined for negative values, which the bytes of
    // Chinese text can be as plain char.
    key.erase(std::remove_if(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); }), key.end());
    searchChnagedWithText(key);
  }
  return true;
}

void JXSearchMusicViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  // Emptying the field acts at once; other edits wait for Return.
  if (text.empty()) searchChnagedWithText("");
}

void JXSearchMusicViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

void JXSearchMusicViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  JXBaseMusicListViewController::scrollViewWillBeginDragging(scrollView);
  if (searchBar_) searchBar_->resignFirstResponder();
}
